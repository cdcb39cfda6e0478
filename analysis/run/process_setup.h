// The settings of the whole process that the core relies on, made in one place
// by each program at start-up, before any thread is started:
//  - the heap's large pages (numeric/heap_pages.h), shared by every thread of
//    the command line and kept to the window's thread in a program with a
//    window, and OpenBLAS's quiet thread pool (numeric/blas_threads.h);
//  - the removal of the files being written on SIGINT, SIGTERM and SIGHUP
//    (partial_files.h);
//  - LC_NUMERIC "C", a guard only. The core writes and reads its number text
//    with std::to_chars and std::from_chars (analysis/compute/number_text.h,
//    data/number_syntax.h, data/value_text.h, the report's cells), which never
//    ask the locale; the regional separator is read where it is wanted
//    (data/regional.h). What still looks at LC_NUMERIC: the JSON library of the
//    model files, which asks for the locale's decimal point at each parse and
//    converts with strtod accordingly (right under any locale, as long as no
//    thread changes the locale meanwhile), and any C library number conversion
//    a linked library makes on its own. printf's %d and %s, which the command
//    line still uses, are not affected by it.
// A toolkit that sets the locale again (Qt's application object adopts the
// environment's) is followed by UseCNumbers(), so that the process keeps one
// locale for its numbers from start-up on.
#pragma once

namespace vantor {

enum class ProcessKind { CommandLine, Window };

void SetUpProcess(ProcessKind kind = ProcessKind::CommandLine);
void UseCNumbers();

}  // namespace vantor
