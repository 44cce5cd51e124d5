#include "tools/imagegen/PictureRenderer.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QtGlobal>

#include <utility>

namespace {

// What QtSvg says while it loads a source: its warnings name what it could
// not use, and any of them fails the picture.
QStringList* g_svgMessages = nullptr;
QtMessageHandler g_previousHandler = nullptr;

void CollectSvgMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_svgMessages != nullptr && context.category != nullptr && QByteArray(context.category).startsWith("qt.svg")) {
        g_svgMessages->append(message);
        return;
    }
    if (g_previousHandler != nullptr) {
        g_previousHandler(type, context, message);
    }
}

class CSvgMessageScope
{
public:
    explicit CSvgMessageScope(QStringList& messages)
    {
        g_svgMessages = &messages;
        g_previousHandler = qInstallMessageHandler(CollectSvgMessages);
    }
    ~CSvgMessageScope()
    {
        qInstallMessageHandler(g_previousHandler);
        g_svgMessages = nullptr;
    }
    CSvgMessageScope(const CSvgMessageScope&) = delete;
    CSvgMessageScope& operator=(const CSvgMessageScope&) = delete;
};

} // namespace

QByteArray CPictureRenderer::ReplaceColours(const QByteArray& source, const SPictureEntry& entry, QString& error)
{
    QString text = QString::fromUtf8(source);
    // Replace all at once, so one replacement's result is never replaced again.
    std::vector<std::pair<QString, QString>> placeholders;
    for (std::size_t i = 0; i < entry.colours.size(); ++i) {
        const auto& [from, to] = entry.colours[i];
        const QString placeholder = QStringLiteral("\x01%1\x01").arg(i);
        const QRegularExpression pattern(QRegularExpression::escape(from), QRegularExpression::CaseInsensitiveOption);
        if (!text.contains(pattern)) {
            error = QStringLiteral("the colour %1 to replace does not occur in it").arg(from);
            return QByteArray();
        }
        text.replace(pattern, placeholder);
        placeholders.emplace_back(placeholder, to);
    }
    for (const auto& [placeholder, to] : placeholders) {
        text.replace(placeholder, to);
    }
    return text.toUtf8();
}

QImage CPictureRenderer::Render(const SPictureEntry& entry, const QString& sourcePath, QString& error) const
{
    const QString where = QStringLiteral("%1 (for %2): ").arg(sourcePath, entry.path);
    QFile file(sourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = where + "cannot be read";
        return QImage();
    }
    QString problem;
    const QByteArray source = ReplaceColours(file.readAll(), entry, problem);
    if (!problem.isEmpty()) {
        error = where + problem;
        return QImage();
    }
    problem = m_check.Check(source);
    if (!problem.isEmpty()) {
        error = where + problem;
        return QImage();
    }
    QStringList messages;
    QSvgRenderer renderer;
    {
        CSvgMessageScope scope(messages);
        renderer.load(source);
    }
    if (!renderer.isValid() || !messages.isEmpty()) {
        error = where + "QtSvg cannot use it" + (messages.isEmpty() ? QString() : ": " + messages.join("; "));
        return QImage();
    }
    const QSize size = renderer.defaultSize();
    if (size != QSize(entry.width, entry.height)) {
        error = where + QStringLiteral("it is %1 x %2, the manifest says %3 x %4")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(entry.width)
                            .arg(entry.height);
        return QImage();
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(entry.format == SPictureEntry::EFormat::Jpeg ? Qt::white : Qt::transparent);
    QPainter painter(&image);
    {
        CSvgMessageScope scope(messages);
        renderer.render(&painter, QRectF(0, 0, size.width(), size.height()));
    }
    painter.end();
    if (!messages.isEmpty()) {
        error = where + "QtSvg cannot draw it: " + messages.join("; ");
        return QImage();
    }
    return image.convertToFormat(entry.format == SPictureEntry::EFormat::Jpeg ? QImage::Format_RGB32
                                                                              : QImage::Format_ARGB32);
}
