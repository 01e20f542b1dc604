#include "almanac/almanac_lookup.h"

#include <QByteArrayView>
#include <QHash>
#include <fcntl.h>
#include <memory>
#include <mutex>

#include "app/cp932.h"
#include "files/input_file.h"
#include "app/numbers.h"
#include "render/common/renderer.h"

namespace tk {

namespace {

using Fields = std::array<QByteArrayView, 9>;

// Splits the file into records of nine fields. Works on bytes: the delimiters (comma,
// quote, CR, LF, blank, tab) are all below 0x40 and so never the second byte of a
// double-byte character.
class FieldReader {
 public:
  explicit FieldReader(QByteArrayView bytes) : p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  // The next record; false when no whole record is left.
  bool Next(Fields& out) {
    SkipBlankLines();
    if (p_ == end_) return false;
    afterComma_ = false;
    for (QByteArrayView& field : out)
      if (!ReadField(field)) return false;
    return true;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
  static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

  void SkipLineEnd() {
    if (p_ != end_ && *p_ == '\r') ++p_;
    if (p_ != end_ && *p_ == '\n') ++p_;
  }

  // Lines holding nothing but blanks, where a record would start.
  void SkipBlankLines() {
    for (;;) {
      const char* q = p_;
      while (q != end_ && IsBlank(*q)) ++q;
      if (q == end_) {
        p_ = q;
        return;
      }
      if (!IsLineEnd(*q)) return;
      p_ = q;
      SkipLineEnd();
    }
  }

  bool ReadField(QByteArrayView& out) {
    while (p_ != end_ && IsBlank(*p_)) ++p_;
    if (p_ == end_) {
      // A comma just before the end still opens one (empty) field.
      if (!afterComma_) return false;
      afterComma_ = false;
      out = QByteArrayView();
      return true;
    }
    if (*p_ == '"') {
      const char* start = ++p_;
      while (p_ != end_ && *p_ != '"' && !IsLineEnd(*p_)) ++p_;
      out = QByteArrayView(start, p_ - start);
      if (p_ != end_ && *p_ == '"') ++p_;
      // Whatever follows the closing quote up to the delimiter is dropped.
      while (p_ != end_ && *p_ != ',' && !IsLineEnd(*p_)) ++p_;
    } else {
      const char* start = p_;
      while (p_ != end_ && *p_ != ',' && !IsLineEnd(*p_)) ++p_;
      const char* stop = p_;
      while (stop != start && IsBlank(stop[-1])) --stop;
      out = QByteArrayView(start, stop - start);
    }
    afterComma_ = false;
    if (p_ == end_) return true;
    if (*p_ == ',') {
      ++p_;
      afterComma_ = true;
    } else {
      SkipLineEnd();
    }
    return true;
  }

  const char* p_;
  const char* end_;
  bool afterComma_ = false;
};

// The parsed file: its bytes and, for each pair of key fields, the first record that has them.
// Keys are the fields' bytes: the key texts of a date (digits, "年", "月") have one code
// page 932 form each, so equal bytes and equal decoded texts are the same test.
struct AlmanacIndex {
  QByteArray bytes;
  struct Found {
    QByteArrayView sekki, lunarDate, rokuyo;
  };
  QHash<std::pair<QByteArray, QByteArray>, Found> first;
};

std::shared_ptr<const AlmanacIndex> BuildIndex(QByteArray bytes) {
  auto index = std::make_shared<AlmanacIndex>();
  index->bytes = std::move(bytes);
  FieldReader reader(index->bytes);
  Fields f;
  while (reader.Next(f)) {
    // The keys point into the kept bytes; nothing is copied.
    auto key = std::make_pair(QByteArray::fromRawData(f[0].data(), f[0].size()),
                              QByteArray::fromRawData(f[1].data(), f[1].size()));
    if (!index->first.contains(key)) index->first.insert(std::move(key), AlmanacIndex::Found{f[6], f[7], f[8]});
  }
  return index;
}

// What identifies one state of the file: the file itself (device and inode), and its
// size and times, as the open file tells them.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  timespec modified{};
  timespec changed{};

  static FileStamp Of(const struct stat& s) { return {s.st_dev, s.st_ino, s.st_size, s.st_mtim, s.st_ctim}; }
  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && Same(modified, o.modified) &&
           Same(changed, o.changed);
  }

 private:
  static bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
};

struct KeptFile {
  std::mutex mutex;
  FileStamp stamp;
  std::shared_ptr<const AlmanacIndex> index;
};

KeptFile& Kept() {
  static KeptFile kept;
  return kept;
}

[[noreturn]] void StopUnreadable() { StopPage(FileReason(QString::fromLatin1(kAlmanacFile))); }

std::shared_ptr<const AlmanacIndex> CurrentIndex() {
  // By its own name in the current folder, whatever bytes the folder's name holds.
  CheckedFile file(QString::fromLatin1(kAlmanacFile), O_RDONLY);
  if (!file.ok()) StopUnreadable();
  const FileStamp stamp = FileStamp::Of(file.status());
  KeptFile& kept = Kept();
  {
    std::lock_guard lock(kept.mutex);
    if (kept.index && kept.stamp == stamp) return kept.index;
  }
  QByteArray bytes;
  if (file.ReadWhole(kAlmanacFileLimit, bytes) != FileFailure::None) StopUnreadable();
  auto index = BuildIndex(std::move(bytes));
  std::lock_guard lock(kept.mutex);
  kept.stamp = stamp;
  kept.index = index;
  return index;
}

}  // namespace

std::vector<AlmanacRecord> ParseAlmanacRecords(const QByteArray& bytes) {
  std::vector<AlmanacRecord> records;
  FieldReader reader(bytes);
  Fields f;
  while (reader.Next(f)) {
    AlmanacRecord r;
    for (size_t i = 0; i < f.size(); ++i) r.fields[i] = DecodeCp932(f[i]);
    records.push_back(std::move(r));
  }
  return records;
}

QString AlmanacYearKey(double year, float month) {
  return PlainText(year) + QStringLiteral("年") + PlainTextSingle(month) + QStringLiteral("月");
}

QString AlmanacDayKey(double day) { return PlainText(day); }

std::optional<AlmanacTexts> FindAlmanacTexts(const QString& yearKey, const QString& dayKey) {
  const auto index = CurrentIndex();
  const auto it = index->first.constFind(std::make_pair(EncodeCp932(yearKey), EncodeCp932(dayKey)));
  if (it == index->first.cend()) return std::nullopt;
  return AlmanacTexts{DecodeCp932(it->sekki), DecodeCp932(it->lunarDate), DecodeCp932(it->rokuyo)};
}

void LookUpAlmanacDay(AlmanacDay& day) {
  day.sekkiText.clear();
  day.rokuyoText = kRokuyoUnset;
  // A date without a record has no lunisolar date either, rather than the last one found.
  day.lunarDateText.clear();
  const auto texts = FindAlmanacTexts(AlmanacYearKey(day.almanacYear, day.almanacMonth), AlmanacDayKey(day.almanacDay));
  if (!texts) return;
  day.sekkiText = texts->sekki;
  day.lunarDateText = texts->lunarDate;
  day.rokuyoText = texts->rokuyo;
}

void ForgetAlmanacFile() {
  KeptFile& kept = Kept();
  std::lock_guard lock(kept.mutex);
  kept.index.reset();
  kept.stamp = FileStamp{};
}

QString LunarDateLabel(const QString& lunarDateText) {
  if (lunarDateText.isEmpty()) return QString();
  if (lunarDateText.startsWith(QStringLiteral("閏"))) return lunarDateText;
  return QStringLiteral("旧") + lunarDateText;
}

}  // namespace tk
