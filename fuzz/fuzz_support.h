#pragma once
// Small helpers shared by the fuzz targets: a property check that aborts (so the
// fuzzer keeps the input), the input as text, and a scratch folder per process.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                              \
  do {                                                                                \
    if (!(cond)) {                                                                    \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)

namespace tk::fuzz {

inline QByteArray Bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input read as UTF-8; malformed sequences become U+FFFD.
inline QString Text(const uint8_t* data, size_t size) { return QString::fromUtf8(Bytes(data, size)); }

// A folder of this process's own, removed when the process ends normally. It lies in
// memory where it can: the saves sync every file they replace, which a disk makes slow.
inline const QString& ScratchDir() {
  static const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                                  : QDir::tempPath();
  static QTemporaryDir dir(QDir(base).filePath(QStringLiteral("tekarimo-fuzz-XXXXXX")));
  if (!dir.isValid()) {
    std::fprintf(stderr, "cannot create a scratch folder\n");
    std::abort();
  }
  static const QString path = dir.path();
  return path;
}

inline QString ScratchFile(const char* name) { return QDir(ScratchDir()).filePath(QString::fromLatin1(name)); }

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  FUZZ_CHECK(f.write(bytes) == bytes.size());
}

inline QByteArray ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

}  // namespace tk::fuzz
