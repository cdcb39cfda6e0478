// The settings of the whole process that the core relies on, made in one place
// by each program at start-up, before any thread is started:
//  - the heap's large pages (numeric/heap_pages.h) and OpenBLAS's quiet
//    thread pool (numeric/blas_threads.h);
//  - the removal of the files being written on SIGINT, SIGTERM and SIGHUP
//    (partial_files.h);
//  - LC_NUMERIC "C": the C library's number text (printf and strtod, in the
//    report's cells and the readers among others) uses "." whatever the
//    regional settings say; the regional separator is read where it is wanted
//    (data/regional.h).
// A toolkit that sets the locale again (Qt's application object adopts the
// environment's) is followed by UseCNumbers().
#pragma once

namespace vantor {

void SetUpProcess();
void UseCNumbers();

}  // namespace vantor
