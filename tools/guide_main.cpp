// Draws the print window's guide picture: an arrow pointing up-left to the layout
// menu, with a short caption.   tekarimo-guide OUTPUT.bmp
// The picture replaces the file only when written whole; on failure it says so on
// stderr, leaves the old file as it was and exits with status 1. A wrong command line
// gets the usage (status 2) and writes nothing.

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

#include "app/command_line.h"
#include "files/file_replace.h"
#include "render/common/fonts.h"

namespace {

constexpr char kUsage[] =
    "usage: tekarimo-guide OUTPUT.bmp\n"
    "Draws the print window's guide picture (GUIDE.bmp) into OUTPUT.bmp.\n";

QImage GuidePicture() {
  QImage img(65, 41, QImage::Format_RGB888);
  img.fill(QColor(255, 255, 224));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(128, 96, 0), 1));
  p.drawRect(0, 0, 64, 40);
  // Arrow towards the top left corner.
  QPainterPath arrow;
  arrow.moveTo(3, 3);
  arrow.lineTo(14, 5);
  arrow.lineTo(10, 9);
  arrow.lineTo(19, 18);
  arrow.lineTo(16, 21);
  arrow.lineTo(7, 12);
  arrow.lineTo(4, 15);
  arrow.closeSubpath();
  p.fillPath(arrow, QColor(220, 40, 40));
  QFont f = tk::MakeQFont({QStringLiteral("ＭＳ Ｐゴシック"), true, false, false, 7});
  f.setPixelSize(10);
  p.setFont(f);
  p.setPen(QColor(0, 0, 128));
  p.drawText(QRect(20, 6, 44, 14), Qt::AlignCenter, QStringLiteral("印刷形式"));
  p.drawText(QRect(2, 24, 61, 14), Qt::AlignCenter, QStringLiteral("から選択"));
  p.end();
  return img;
}

int Fail(const QByteArray& out, const QString& why) {
  std::fprintf(stderr, "tekarimo-guide: %s: %s\n", tk::ShownName(out).toUtf8().constData(),
               why.toUtf8().constData());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const tk::ToolCommandLine line = tk::ReadToolCommandLine(argc, argv, {}, 1, 1);
  if (const std::optional<int> answered = tk::AnswerToolCall(line, "tekarimo-guide", kUsage)) return *answered;
  const QByteArray out = line.operands.first();
  QString path;
  if (!tk::DecodeFileName(out, &path)) return Fail(out, QStringLiteral("the file name is not valid UTF-8"));

  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt reads no options of its own from the command line: a file name is no option.
  int appArgc = 1;
  QGuiApplication app(appArgc, argv);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !GuidePicture().save(&buffer, "BMP"))
    return Fail(out, QStringLiteral("the picture cannot be encoded"));
  buffer.close();
  QString why;
  if (!tk::ReplaceFileContents(path, bytes, &why)) return Fail(out, why);
  return 0;
}
