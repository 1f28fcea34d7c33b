#pragma once
// The trend window: the four trend plots of the live run beside the desk, or
// of an earlier run from a results file. It follows the present, showing at
// least the last ten minutes and moving on a minute at a time, until the
// operator drags back (zooming while following changes the span); the Present
// button brings the present back. The line under the plots reads the
// values under the mouse; a mark shows its message when the mouse is on it.
// It repaints from a timer of the desk's clock, at most ten times a second,
// and only when the run or the view has changed.

#include "trends/TrendPlot.h"
#include "trends/TrendTexts.h"
#include "trends/data/TrendStore.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QMouseEvent;
class QPushButton;
class TClock;
class TSMsg;
class TTimer;

class TTrendForm : public QWidget {
    Q_OBJECT
public:
    // The text number of the desk's menu item that opens this window.
    static constexpr int MenuTextNumber = TextTrendMenu;
    static constexpr int RepaintMilliseconds = 100;
    // The span that follows the present, s.
    static constexpr double PresentSpan = 600.0;

    // clock: the desk's clock, whose timer paints the window; live: the
    // desk's store, fed one sample per tick. Both must outlive the window.
    // Give the desk as parent: the window stays a window of its own (not
    // modal) and goes with the desk.
    TTrendForm(TClock& clock, const TTrendStore& live, QWidget* parent = nullptr);
    ~TTrendForm() override;

    // Captions from the language file; the desk's caption routine calls it.
    void SetTexts();
    // Shows the window to the right of the desk, inside the desk's screen.
    void ShowBeside(const QWidget* desk);
    // Shows the window with its frame at place (on the screen).
    void ShowAt(const QRect& place);
    // The smallest frame in which the plots and the whole value line show.
    QSize MinimumFrame() const;

    // Shows an earlier run. On failure the view stays as it was and error
    // holds the file, the line and what was expected there.
    bool LoadResultsFile(const std::string& path, std::string& error);
    // Back to the desk's run, following the present.
    void ShowLive();
    bool ShowingLive() const { return FShown == &FLive; }
    const TTrendStore& ShownStore() const { return *FShown; }

    bool Following() const { return FFollowing; }
    // The Present button: follow the present again.
    void FollowPresent();
    // The whole run in view; stops following.
    void ShowWholeRun();
    // Zooms the time axis about pixel column x by factor (< 1 zooms in). While
    // following, the span changes and the present stays at the right edge.
    void ZoomAt(double x, double factor);

    // The repaint timer's work: refreshes and replots when the shown run or
    // the view has changed since the last time.
    void RepaintNow();
    std::uint64_t Repaints() const { return FRepaints; }
    // Repaints that redrew the axes too, not the lines alone.
    std::uint64_t FullRepaints() const { return FFullRepaints; }

    // The reading line for pixel column x of the plots (the mouse calls it).
    void ReadAt(double x);
    void ClearReading();
    QString Reading() const;
    // The messages of the marks at pixel column x, one per line; empty when
    // no mark is that near.
    QString MarkTipAt(double x) const;

    // Marking the fit: while the Mark fit button is down (or with Shift held),
    // a drag over the plots marks a span of the live run instead of moving
    // the view; the desk fits it and returns the line to show.
    std::function<QString(double from, double to)> OnFitMarked;
    // The span marked, as the drag's release marks it.
    void MarkFit(double from, double to);
    QPushButton* MarkFitButton() const { return FMarkFit; }
    QLabel* FitLine() const { return FFitLine; }

    TTrendPlot* Plot() const { return FPlot; }
    QPushButton* PresentButton() const { return FPresent; }
    QPushButton* WholeRunButton() const { return FWholeRun; }
    QPushButton* OpenButton() const { return FOpen; }
    QPushButton* LiveButton() const { return FLiveButton; }
    // Checked: the power axis over the fixed decades 1e-6 to 1e6 W.
    QPushButton* FixedPowerButton() const { return FFixedPower; }
    QLabel* Heading() const { return FHeading; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenClicked();
    void ShowStore(const TTrendStore& store, bool hasRhoTotal);
    void UpdateHeading();
    void UserMovedTime();
    void ShowNow();
    bool MarkingWith(const QMouseEvent* event) const;

    TClock& FClock;
    const TTrendStore& FLive;
    const TTrendStore* FShown;
    std::unique_ptr<TTrendStore> FFile;
    std::string FFileName;
    std::string FFileIdentifier;
    std::unique_ptr<TTimer> FTimer;
    TTrendPlot* FPlot;
    QPushButton* FPresent;
    QPushButton* FWholeRun;
    QPushButton* FOpen;
    QPushButton* FLiveButton;
    QPushButton* FFixedPower;
    QLabel* FHeading;
    QLabel* FReading;
    QPushButton* FMarkFit;
    QLabel* FFitLine;
    double FMarkStart;
    bool FMarking = false;
    TSMsg* FMsg;
    bool FFollowing = true;
    double FSpan = PresentSpan;
    bool FViewChanged = true;
    std::uint64_t FShownRevision = 0;
    std::size_t FShownMarks = 0;
    std::uint64_t FRepaints = 0;
    std::uint64_t FFullRepaints = 0;
    double FReadingX; // pixel column of the reading; NaN when the mouse is away
};
