#include "analysis/file_commits.h"

#include <system_error>
#include <utility>

namespace vantor {

FileCommits::~FileCommits() {
  Finish();
}

void FileCommits::Add(std::unique_ptr<AtomicFile> file) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
    queue_.push_back(std::move(file));
  }
  changed_.notify_all();
  if (thread_.joinable()) return;
  try {
    thread_ = std::thread([this] { CommitInTurn(); });
  } catch (const std::system_error&) {
    // No thread to be had: the file goes in place now, as it would without us.
    std::unique_ptr<AtomicFile> now;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      now = std::move(queue_.back());
      queue_.pop_back();
    }
    now->Commit();
  }
}

void FileCommits::CommitInTurn() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
    if (queue_.empty()) return;
    AtomicFile& file = *queue_.front();
    std::exception_ptr failed;
    if (!failure_) {
      lock.unlock();
      try {
        file.Commit();
      } catch (...) {
        failed = std::current_exception();
      }
      lock.lock();
    }
    if (failed) failure_ = failed;
    // After a failure the later files are dropped: their destructors remove them.
    queue_.pop_front();
    changed_.notify_all();
  }
}

void FileCommits::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void FileCommits::Wait() {
  Finish();
  std::lock_guard<std::mutex> lock(mutex_);
  closing_ = false;  // the object may take more files; a new thread then starts
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace vantor
