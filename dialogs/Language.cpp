#include "dialogs/Language.h"

#include "model/LangText.h"
#include "platform/Files.h"
#include "platform/qt/DeskFonts.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

int CenterOffset(const QWidget* label, const QWidget* host) {
    int a = 0;
    if (const auto* text = qobject_cast<const QLabel*>(label))
        a = text->fontMetrics().horizontalAdvance(text->text()) / 2;
    else
        a = label->width() / 2;
    return host->width() / 2 - a;
}

TLanguageDlg::TLanguageDlg(QWidget* parent)
    : TLanguageDlg(ExecutableDir(), parent) {}

TLanguageDlg::TLanguageDlg(std::string exeDir, QWidget* parent)
    : QDialog(parent)
    , FExeDir(std::move(exeDir)) {
    // The dialog's own texts are fixed: no language is known yet.
    setWindowTitle(QStringLiteral("Select language"));
    setFixedSize(324, 184); // the client area; the window frame comes on top, as for every window here
    move(739, 355);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 220, 192)); // money green
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(DeskFont(TDeskFace::MsSansSerif, 11));

    Label1 = new QLabel(QStringLiteral("Please select a language ! "), this);
    Label1->setGeometry(24, 8, 225, 20);
    Label1->setFont(DeskFont(TDeskFace::MsSansSerif, 16, QFont::Bold));

    ComboBox1 = new QComboBox(this); // a pick-only list: not editable
    ComboBox1->setGeometry(32, 40, 145, ComboBox1->sizeHint().height());
    ComboBox1->setFont(DeskFont(TDeskFace::MsSansSerif, 13));

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    BitBtn1->setGeometry(224, 48, 75, 25);
    BitBtn1->setDefault(true);
    BitBtn2 =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
    BitBtn2->setGeometry(224, 80, 75, 25);

    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        BitBtn1Click();
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TLanguageDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TLanguageDlg::FormActivate() {
    LangFileName.clear();
    DiscardLangIni();
    LangFolder = FExeDir + "Languages";
    // Closing from inside the show would come before the dialog's event loop
    // runs; queue it so the loop starts and ends at once.
    if (!DirectoryExists(LangFolder)) QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    ComboBox1->clear();
    for (const std::string& name : LanguageNames(LangFolder))
        ComboBox1->addItem(QString::fromStdString(name));
    if (ComboBox1->count() > 0) ComboBox1->setCurrentIndex(0);
    BitBtn1->setEnabled(ComboBox1->count() > 0);
}

void TLanguageDlg::BitBtn1Click() {
    DiscardLangIni();
    const std::string text = ComboBox1->currentText().toStdString();
    if (!text.empty()) LangFileName = LanguageFileOf(LangFolder, text);
}
