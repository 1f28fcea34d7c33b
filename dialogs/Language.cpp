#include "dialogs/Language.h"

#include "model/ReData.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/qt/DeskFonts.h"
#include "platform/qt/DeskLook.h"
#include "texts/LangText.h"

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
    : QDialog(parent) {
    // The dialog's own texts are fixed: no language is known yet.
    setWindowTitle(QStringLiteral("Select language"));
    setFixedSize(324, 184); // the client area; the window frame comes on top, as for every window here
    move(739, 355);
    SetColour(this, QPalette::Window, DeskColour::MoneyGreen);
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

    // Why the last choice was not taken; empty until then.
    Label2 = new QLabel(this);
    Label2->setGeometry(24, 116, 280, 56);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetColour(Label2, QPalette::WindowText, DeskColour::Red);

    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // A file with no texts stays listed but is not taken: the dialog
        // says so and stays open for another choice.
        if (!BitBtn1Click()) return;
        FEnd = TLanguageDlgEnd::Chosen;
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TLanguageDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

TLanguageDlgEnd TLanguageDlg::Choose() {
    exec();
    return FEnd;
}

void TLanguageDlg::FormActivate() {
    FEnd = TLanguageDlgEnd::Cancelled;
    LangFileName.clear();
    DiscardLangIni();
    LangFolder = FindLocations(ExeDir).LanguageFolder;
    if (!DirectoryExists(LangFolder)) {
        FEnd = TLanguageDlgEnd::NoLanguagesFolder;
        // Closing from inside the show would come before the dialog's event
        // loop runs; queue it so the loop starts and ends at once.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
    ComboBox1->clear();
    Label2->clear();
    for (const TLanguageEntry& entry : LanguageEntries(LangFolder))
        ComboBox1->addItem(QString::fromUtf8(entry.Name.data(), static_cast<qsizetype>(entry.Name.size())),
                           QByteArray::fromStdString(entry.FileName));
    if (ComboBox1->count() > 0) ComboBox1->setCurrentIndex(0);
    BitBtn1->setEnabled(ComboBox1->count() > 0);
}

bool TLanguageDlg::BitBtn1Click() {
    DiscardLangIni();
    LangFileName.clear();
    // The file behind the shown name, as the folder spells it.
    const QByteArray file = ComboBox1->currentData().toByteArray();
    if (ComboBox1->currentIndex() < 0 || file.isEmpty()) return true;
    const std::string path = LanguageFileOf(LangFolder, file.toStdString());
    if (const std::string why = LanguageFileProblem(path, ReferenceLanguageFile(LangFolder)); !why.empty()) {
        Label2->setText(QStringLiteral("\u201c%1\u201d %2. Please select another language.")
                            .arg(ComboBox1->currentText(), QString::fromStdString(why)));
        return false;
    }
    Label2->clear();
    LangFileName = path;
    return true;
}
