#include "platform/qt/RichText.h"

#include "platform/qt/RichTextReader.h"

#include <QTextDocument>

#include <algorithm>

namespace Rtf {

void TRtfReader::Run(std::size_t start) {
    FTokens = TTokenizer(FIn, start);
    FCursor.beginEditBlock();
    while (!FDone) {
        const TToken t = FTokens.Next();
        if (t.Kind == TTokenKind::End) break;
        switch (t.Kind) {
        case TTokenKind::OpenGroup:
            OpenGroup();
            break;
        case TTokenKind::CloseGroup:
            CloseGroup();
            break;
        case TTokenKind::HexByte:
            if (FSkipLevels > 0 || InFallback() || !t.HasParam) break;
            Byte(static_cast<unsigned char>(t.Param));
            break;
        case TTokenKind::Symbol:
            ControlSymbol(t.Char);
            break;
        case TTokenKind::Word:
            ControlWord(t.Word, t.HasParam, t.Param);
            break;
        case TTokenKind::Text:
            TextByte(static_cast<unsigned char>(t.Char));
            break;
        case TTokenKind::End:
            break;
        }
    }
    // A file that ends inside its groups keeps what it has shown.
    if (FPendingHigh != 0) Emit(u'\uFFFD');
    Flush();
    if (!FStack.empty()) FCursor.setBlockFormat(BlockFormat(State().Para));
    FCursor.endEditBlock();
}

void TRtfReader::OpenGroup() {
    FFallbackLeft = 0;
    if (FSkipLevels > 0) {
        ++FSkipLevels;
        return;
    }
    FIgnorableNext = false;
    if (FStack.size() >= static_cast<std::size_t>(RichTextMaxDepth)) {
        FSkipLevels = 1;
        FSkipOwnsGroup = false;
        return;
    }
    if (FStack.empty()) {
        FStack.emplace_back();
    } else {
        FStack.push_back(FStack.back());
    }
}

void TRtfReader::CloseGroup() {
    FFallbackLeft = 0;
    FIgnorableNext = false;
    if (FSkipLevels > 0) {
        if (--FSkipLevels > 0 || !FSkipOwnsGroup) return;
    } else if (!FStack.empty() && State().Dest == TDest::FontTable) {
        CommitFont(); // an entry written without its closing ";"
    }
    if (FStack.empty()) return;
    if (FStack.size() == 1) {
        FDone = true; // the document's own group has closed: the rest is no part of it
        return;
    }
    FStack.pop_back();
}

void TRtfReader::ControlSymbol(char c) {
    if (FSkipLevels > 0) return;
    FIgnorableNext = c == '*';
    switch (c) {
    case '*':
        return;
    case '\n':
    case '\r': // a backslash before a line end is a paragraph mark
        if (InFallback()) return;
        if (State().Dest == TDest::Text) EndParagraph();
        return;
    default:
        break;
    }
    if (InFallback()) return;
    switch (c) {
    case '\\':
    case '{':
    case '}':
        TextByte(static_cast<unsigned char>(c));
        return;
    case '~':
        Unit(u'\u00A0');
        return;
    case '_':
        Unit(u'\u2011');
        return;
    case '-':
        Unit(u'\u00AD');
        return;
    case '|': // formula character
    case ':': // index subentry
    default:
        return;
    }
}

void TRtfReader::ControlWord(std::string_view word, bool hasParam, std::int64_t param) {
    if (FSkipLevels > 0) {
        if (word == "bin" && hasParam) FTokens.SkipBinary(param);
        return;
    }
    if (FStack.empty()) return;
    const bool ignorable = FIgnorableNext;
    FIgnorableNext = false;
    const auto& table = Keywords();
    const auto it = word.size() <= MaxWordLetters ? table.find(word) : table.end();
    if (it == table.end()) {
        // "\*" marks a destination that a reader may skip when it does not know it.
        if (ignorable)
            StartSkipping();
        else
            InFallback();
        return;
    }
    const TKeyword kw = it->second;
    if (kw.Kind == TKw::Binary) {
        if (hasParam) FTokens.SkipBinary(param);
        InFallback();
        return;
    }
    if (kw.Kind == TKw::SkipDest || (ignorable && kw.Kind != TKw::FontTable && kw.Kind != TKw::ColourTable)) {
        StartSkipping();
        return;
    }
    if (InFallback()) return;

    const int value = static_cast<int>(std::clamp<std::int64_t>(param, -1'000'000'000, 1'000'000'000));
    switch (State().Dest) {
    case TDest::FontTable:
        if (FontTableWord(kw.Kind, value)) return;
        break; // \u: a character of the font's name, as in the text
    case TDest::ColourTable:
        ColourTableWord(kw.Kind, value);
        return;
    case TDest::Text:
        break;
    }
    TextWord(kw, hasParam, param, value);
}

} // namespace Rtf

bool ReadRichText(std::string_view bytes, QTextDocument& doc) {
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false); // the loaded text is no edit to undo
    doc.clear();
    std::size_t start = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
    while (start < bytes.size() &&
           (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\r' || bytes[start] == '\n'))
        ++start;
    const bool rtf = bytes.substr(start, 5) == "{\\rtf";
    if (rtf) {
        // Within one edit block the cursor leaves the line layout alone: without
        // it each insertion lays the whole paragraph out again, and a paragraph
        // of many format changes costs the square of its length.
        QTextCursor block(&doc);
        block.beginEditBlock();
        Rtf::TRtfReader(bytes, doc).Run(start);
        block.endEditBlock();
    }
    doc.setUndoRedoEnabled(undo);
    return rtf;
}
