#pragma once
// Job files the benchmarks run, written at build time by bench/gen-jobs.py (the generator the
// batch benchmarks and the samples' record layouts share) into BILLPRINT_BENCH_JOBS.
#include <QFile>
#include <QString>
#include <stdexcept>
#include <string>

namespace bench {

// The bytes of a generated job, e.g. "typical00000.txt".
inline std::string generatedJob(const char* name) {
    QFile file(QStringLiteral(BILLPRINT_BENCH_JOBS "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("generated bench job missing: ") + name);
    return file.readAll().toStdString();
}

}  // namespace bench
