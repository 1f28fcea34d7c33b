#include "FuzzTargets.h"

#include "platform/qt/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <string_view>

std::string FuzzRichText(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    QTextDocument doc;
    const bool rtf = ReadRichText(bytes, doc);
    if (!rtf && !doc.isEmpty()) return "text that is no RTF left a document";
    // Every character of the document stands for at least one byte of the
    // file, so no input can make the document grow faster than the file.
    if (static_cast<std::size_t>(doc.characterCount()) > size + 1) return "document larger than its file";
    // The help window lays the text out at the width of its view.
    doc.setTextWidth(633);
    const QSizeF laidOut = doc.documentLayout()->documentSize();
    if (!(laidOut.width() >= 0 && laidOut.height() >= 0)) return "layout without a size";
    return {};
}
