// Written files put in place while the caller goes on.
//
// Syncing a file to the disk and renaming it over the old one (AtomicFile::Commit)
// mostly waits for the disk: milliseconds per file that a run writing a report
// and several tables would otherwise spend idle between them. FileCommits takes
// each file once it is written and commits it on a thread of its own, in the
// order given, while the caller formats the next one. Every file still appears
// whole or not at all, and files appear in the order they were added: after a
// failure the later files are removed unseen and their targets stay as they
// were, as when each file was committed before the next was written. Add()
// raises an earlier failure instead of taking the file; Wait() returns once every
// file is in place, or raises the first failure. Destruction without Wait() (the
// caller is leaving with an error of its own) still puts the files in place and
// drops any failure. When no thread can be started, Add() commits at once.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "analysis/atomic_file.h"

namespace vantor {

class FileCommits {
 public:
  FileCommits() = default;
  ~FileCommits();
  FileCommits(const FileCommits&) = delete;
  FileCommits& operator=(const FileCommits&) = delete;

  void Add(std::unique_ptr<AtomicFile> file);
  void Wait();

 private:
  void CommitInTurn();
  void Finish();  // waits for the queue and the thread; no errors

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<AtomicFile>> queue_;  // the front one is being committed
  std::exception_ptr failure_;
  bool closing_ = false;
  std::thread thread_;  // started by the first Add
};

}  // namespace vantor
