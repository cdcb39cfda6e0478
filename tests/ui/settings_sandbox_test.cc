// Every window made by these tests reads and writes the method choice in a
// temporary directory, never in the settings of the user who runs them.
//
// The window reads the settings when it is made, so the redirection is a global
// environment: it is in place before the first test of any filter runs.
#include <gtest/gtest.h>

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

namespace vantor {

namespace {

class SettingsSandbox : public ::testing::Environment {
 public:
  void SetUp() override {
    directory_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(directory_->isValid());
    QStandardPaths::setTestModeEnabled(true);
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
      for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(format, scope, directory_->path());
  }
  void TearDown() override { directory_.reset(); }

  static QString Path() { return directory_ ? directory_->path() : QString(); }

 private:
  static inline std::unique_ptr<QTemporaryDir> directory_;
};

// A registration with GoogleTest, named as the variable it is.
[[maybe_unused]] ::testing::Environment* const sandbox =  // NOLINT(readability-identifier-naming)
    ::testing::AddGlobalTestEnvironment(new SettingsSandbox);

TEST(SettingsSandbox, TheProgramsSettingsLieInTheTemporaryDirectory) {
  ASSERT_FALSE(SettingsSandbox::Path().isEmpty());
  const QSettings settings(QStringLiteral("Vantor"), QStringLiteral("Vantor"));
  EXPECT_TRUE(settings.fileName().startsWith(SettingsSandbox::Path() + QLatin1Char('/')))
      << settings.fileName().toStdString();
}

}  // namespace

}  // namespace vantor
