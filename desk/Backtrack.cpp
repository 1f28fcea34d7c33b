// Backtrack: the moments kept every 10 s of desk time, the list to choose
// one from, and taking the run back to it.

#include "desk/DeskTimeTexts.h"
#include "desk/Main.h"
#include "dialogs/DialogTexts.h"
#include "platform/qt/DeskLook.h"
#include "texts/qt/DeskText.h"
#include "trends/data/TrendStore.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

void TForm1::KeepMoment() {
    // A moment is whole only when no command waits: restoring it then
    // needs no wait rebuilt.
    if (WaitsRunning() != 0) return;
    const std::int64_t now = FDeskClock->Now();
    if (!FMoments.empty() && now - FMoments.back().DeskMs < MomentEveryMs) return;
    FMoments.push_back(CaptureState());
    while (now - FMoments.front().DeskMs > MomentsKeptMs) FMoments.pop_front();
}

std::optional<std::size_t> TForm1::MomentAtOrBefore(std::int64_t timeOfDayMs) const {
    // The desk time of that time of day: the latest one not after now.
    const std::int64_t back = DayMilliseconds(FDeskClock->TimeOfDayMilliseconds() - timeOfDayMs);
    const std::int64_t at = FDeskClock->Now() - back;
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < FMoments.size() && FMoments[i].DeskMs <= at; ++i) found = i;
    return found;
}

QString TForm1::MomentLabel(std::size_t index) const {
    if (index >= FMoments.size()) return QString();
    const TDeskState& m = FMoments[index];
    const std::vector<std::string>& lines = FRecords.Messages();
    const auto line = [&](std::size_t n) {
        return n < lines.size() ? QString::fromStdString(lines[n]) : QString();
    };
    // The lines are "hh:mm:ss - text": the one before the moment, then the
    // one after it, if any.
    QString label = QString::fromStdString(m.TimeOfDay);
    const std::size_t at = m.Records.MessageLines;
    const QString before = at >= 2 ? line(at - 1) : QString();
    const QString after = line(at);
    label += QStringLiteral("    ") + (before.isEmpty() ? QStringLiteral("-") : before);
    if (!after.isEmpty()) label += QStringLiteral("   |   ") + after;
    return label;
}

bool TForm1::BacktrackTo(std::size_t index, bool freeze) {
    if (index >= FMoments.size()) return false;
    if (WaitsRunning() != 0) {
        TellBlocked(DeskText(TextBacktrackWaits));
        return false;
    }
    if (LessonForbids(true)) return false;
    const QString from = QString::fromStdString(FDeskClock->TimeOfDay());
    // The assessment keeps each backtrack taken: the record is not the run's
    // state, so the restore leaves it.
    if (FAssessment) FAssessment->Record.BacktrackMs.push_back(FDeskClock->Now() - FLessonStartMs);
    const TDeskState moment = FMoments[index];
    FMoments.erase(FMoments.begin() + static_cast<std::ptrdiff_t>(index) + 1, FMoments.end());
    RestoreState(moment);
    AddMessage(DeskText(TextTakenBack).arg(from, QString::fromStdString(moment.TimeOfDay)),
               TTrendMarkKind::Other);
    if (freeze) SetFrozen(true);
    ShowTime();
    return true;
}

void TForm1::Backtrack1Click() {
    if (WaitsRunning() != 0) {
        TellBlocked(DeskText(TextBacktrackWaits));
        return;
    }
    if (LessonForbids(true)) return;
    QDialog dialog(this);
    dialog.setWindowTitle(DeskText(TextBacktrackCaption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* heading = new QLabel(DeskText(FMoments.empty() ? TextBacktrackNone : TextBacktrackChoose), &dialog);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    auto* list = new QListWidget(&dialog);
    // Latest first: the moment just before a mistake is nearest the top.
    for (std::size_t i = FMoments.size(); i-- > 0;) {
        auto* item = new QListWidgetItem(MomentLabel(i), list);
        item->setData(Qt::UserRole, static_cast<qlonglong>(FMoments[i].DeskMs));
    }
    list->setCurrentRow(0);
    list->setMinimumSize(640, 360);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* go = buttons->addButton(DeskText(TextBacktrackGo), QDialogButtonBox::AcceptRole);
    go->setEnabled(!FMoments.empty());
    buttons->addButton(DeskText(TextCancel), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted || list->currentItem() == nullptr) return;
    // The list was made while the desk ran on: a moment dropped meanwhile
    // (older than the hour kept) is no longer there to go back to.
    const std::int64_t chosenMs = list->currentItem()->data(Qt::UserRole).toLongLong();
    for (std::size_t i = 0; i < FMoments.size(); ++i)
        if (FMoments[i].DeskMs == chosenMs) {
            BacktrackTo(i, true);
            return;
        }
}
