/*
 * Hands the chosen language's texts, and filled-in reasons, to Qt as QString.
 */
#include "texts/qt/DeskText.h"

#include "texts/LangText.h"

QString DeskText(int n) {
    return QString::fromStdString(LangText(n));
}

QString DeskReason(const TTextReason& why) {
    return QString::fromStdString(FillReason(LangText(why.Text), why.Args));
}
