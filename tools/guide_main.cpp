// Draws the print window's guide picture: an arrow pointing up-left to the layout
// menu, with a short caption.   tekarimo-guide OUTPUT.bmp

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "render/common/fonts.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 2) return 2;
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
  return img.save(QString::fromLocal8Bit(argv[1]), "BMP") ? 0 : 1;
}
