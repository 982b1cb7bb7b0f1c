#pragma once
// Runs the registered benchmarks inside an offscreen QApplication, for those
// that build widgets, then removes the scratch file they made (if any).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

inline int runQtBenchmarks(int argc, char** argv, const QString& scratchFile) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!scratchFile.isEmpty())
        QFile::remove(QDir::temp().filePath(scratchFile));
    return 0;
}
