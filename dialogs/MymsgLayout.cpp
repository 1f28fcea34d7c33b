#include "dialogs/MymsgLayout.h"

#include "platform/TextEncoding.h"

#include <algorithm>

bool MsgButtonInSet(int buttonSet, TMsgButton button) {
    switch (buttonSet) {
    case 1:
        return button == MsgOK || button == MsgCancel;
    case 2:
        return button == MsgAbort || button == MsgRetry || button == MsgIgnore;
    case 3:
        return button == MsgYes || button == MsgNo || button == MsgCancel;
    case 4:
        return button == MsgYes || button == MsgNo;
    case 5:
        return button == MsgRetry || button == MsgCancel;
    default:
        return button == MsgOK; // 0, 6 and 7
    }
}

std::vector<std::string> SplitMsgText(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    text = text.substr(0, Utf8PrefixBytes(text, MsgTextMaxChars));
    std::vector<std::string> lines;
    std::size_t cr;
    while ((cr = text.find('\r')) != std::string_view::npos) {
        lines.emplace_back(text.substr(0, cr));
        text.remove_prefix(cr + 1);
    }
    lines.emplace_back(text);
    return lines;
}

TMsgLayoutOut LayoutMsgBox(const TMsgLayoutIn& in) {
    TMsgLayoutOut out;
    const int buttonSet = MsgButtonSet(in.Flags);
    const int defaultButton = MsgDefaultButton(in.Flags);

    // The image lies 4 pixels inside the frame.
    out.Image.Left = in.BevelLeft + 4;
    out.Image.Top = in.BevelTop + 4;

    int w = in.CaptionWidth;
    int buttonsWidth = 0, count = 0;
    for (int b = 0; b < MsgButtonCount; ++b) {
        if (!MsgButtonInSet(buttonSet, static_cast<TMsgButton>(b))) continue;
        buttonsWidth += in.ButtonWidths[b];
        ++count;
    }
    w = std::max(w, buttonsWidth);
    for (int lw : in.LineWidths) w = std::max(w, lw);
    if (w < 40) w = 40;
    out.W = w;

    const int n = static_cast<int>(in.LineWidths.size());
    out.Image.Width = w + 5;
    out.Image.Height = (n + 1) * in.LineHeight;
    out.WindowWidth = out.Image.Width + 2 * out.Image.Left;
    out.Bevel = {in.BevelLeft, in.BevelTop, 2 * (out.Image.Left - in.BevelLeft) + out.Image.Width,
                 2 * (out.Image.Top - in.BevelTop) + out.Image.Height};
    out.WindowHeight = out.Bevel.Top + out.Bevel.Height + in.ButtonHeight + 35;

    int y = 2;
    for (int lw : in.LineWidths) {
        out.LineX.push_back((out.Image.Width - lw) / 2);
        out.LineY.push_back(y);
        y += in.LineStep;
    }

    const int slot = out.WindowWidth / count;
    int centre = slot / 2;
    int i = 0;
    for (int b = 0; b < MsgButtonCount; ++b) {
        if (!MsgButtonInSet(buttonSet, static_cast<TMsgButton>(b))) continue;
        if (i == defaultButton) out.FrontButton = b;
        out.Buttons.push_back({static_cast<TMsgButton>(b), centre - in.ButtonWidths[b] / 2,
                               out.Bevel.Top + out.Bevel.Height + 5});
        centre += slot;
        ++i;
    }
    return out;
}
