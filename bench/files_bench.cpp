// The file layer's own cost: the walk and checks before a save or a read, a save of the
// settings line beside its flush to the disk, a read of a holiday file, and the in-place
// write of one record.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <unistd.h>

#include "files/file_replace.h"
#include "files/input_file.h"
#include "holidays/holiday_tables.h"

namespace tk {
namespace {

const QByteArray kSettingsLine = "0,1,1,0,0,1,0,0,\"IPAPGothic\",#FALSE#,#FALSE#,15\r\n";

// A working folder with the settings file, a small holiday list, and a link to it,
// entered by a path a few folders deep.
struct FileFolder {
  QTemporaryDir dir;
  QString deep;
  FileFolder() {
    deep = dir.filePath("a/b/c");
    QDir().mkpath(deep);
    for (const char* name : {"Formdata.dat", "Kyuzitsu.dat"}) {
      QFile f(deep + "/" + name);
      if (!f.open(QIODevice::WriteOnly) || f.write(name[0] == 'F' ? kSettingsLine : QByteArray(80, ' ')) < 0)
        qFatal("cannot write %s", name);
    }
    QFile::link(deep + "/Kyuzitsu.dat", dir.filePath("link.dat"));
  }
};

void BM_FileMayReplace(benchmark::State& bs) {
  FileFolder f;
  const QString path = f.deep + "/Formdata.dat";
  for (auto _ : bs) benchmark::DoNotOptimize(MayReplace(path));
}
BENCHMARK(BM_FileMayReplace)->Unit(benchmark::kMicrosecond);

void BM_FileReadThroughLink(benchmark::State& bs) {
  FileFolder f;
  const QString path = f.dir.filePath("link.dat");
  for (auto _ : bs) benchmark::DoNotOptimize(ReadInputFile(path, kHolidayFileLimit));
}
BENCHMARK(BM_FileReadThroughLink)->Unit(benchmark::kMicrosecond);

// Names relative to the current folder, which is walked from the root to be judged.
struct InFolder {
  const QString old = QDir::currentPath();
  explicit InFolder(const QString& path) { QDir::setCurrent(path); }
  ~InFolder() { QDir::setCurrent(old); }
};

void BM_FileMayReplaceRelative(benchmark::State& bs) {
  FileFolder f;
  const InFolder in(f.deep);
  for (auto _ : bs) benchmark::DoNotOptimize(MayReplace(QStringLiteral("Formdata.dat")));
}
BENCHMARK(BM_FileMayReplaceRelative)->Unit(benchmark::kMicrosecond);

void BM_FileReadRelative(benchmark::State& bs) {
  FileFolder f;
  const InFolder in(f.deep);
  for (auto _ : bs) benchmark::DoNotOptimize(ReadInputFile(QStringLiteral("Kyuzitsu.dat"), kHolidayFileLimit));
}
BENCHMARK(BM_FileReadRelative)->Unit(benchmark::kMicrosecond);

void BM_FileWriteRecordInPlace(benchmark::State& bs) {
  FileFolder f;
  const QString path = f.deep + "/Kyuzitsu.dat";
  const HolidayRecord record = HolidayRecord::FromNumbers(2024, 5, 3);
  for (auto _ : bs) WriteHolidayRecord(path, 3, record);
}
BENCHMARK(BM_FileWriteRecordInPlace)->Unit(benchmark::kMicrosecond);

// The whole save, its fsync calls included: the part the file layer adds shows against
// the flush.
void BM_FileSaveSettings(benchmark::State& bs) {
  FileFolder f;
  const QString path = f.deep + "/Formdata.dat";
  for (auto _ : bs)
    if (!ReplaceFileContents(path, kSettingsLine)) bs.SkipWithError("the save failed");
}
BENCHMARK(BM_FileSaveSettings)->Unit(benchmark::kMicrosecond);

// The save of a file that is not there yet (a print to a new file): its temporary file
// is made private and given its mode once written.
void BM_FileSaveNewFile(benchmark::State& bs) {
  FileFolder f;
  const QString path = f.deep + "/calendar.pdf";
  const QByteArray name = QFile::encodeName(path);
  for (auto _ : bs) {
    bs.PauseTiming();
    ::unlink(name.constData());
    bs.ResumeTiming();
    if (!ReplaceFileContents(path, kSettingsLine)) bs.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_FileSaveNewFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tk
