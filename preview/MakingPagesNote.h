#pragma once
// While the run makes the preview's pages, Print, Printer set-up and Save stay grey: a note in
// the status bar says why and how far it has got, "Making pages: 312 of about 705". The total is
// estimated from the table rows the run prints and the rows the pages made so far took; the
// note goes once every page is made.
#include <QCoreApplication>
#include <QPointer>

class QLabel;
class QStatusBar;

namespace bp {

class QuickRep;

class MakingPagesNote {
    Q_DECLARE_TR_FUNCTIONS(MakingPagesNote)
public:
    MakingPagesNote(QStatusBar& bar, const QuickRep& report);
    ~MakingPagesNote();
    MakingPagesNote(const MakingPagesNote&) = delete;
    MakingPagesNote& operator=(const MakingPagesNote&) = delete;

    // Before each table row of the run, with the pages finished so far.
    void beforeRow(int pagesMade);
    // Every page is made (or the run stopped): the note goes.
    void finish();

    static QString text(int pageBeingMade, int pagesExpected);
    // The pages a run of `rowsTotal` rows makes, when `pagesMade` pages took `rowsOnThem` rows.
    static int pagesExpected(int pagesMade, int rowsOnThem, int rowsTotal);

private:
    const QuickRep& report_;
    QPointer<QLabel> label_;
    int rowsTotal_ = -1;  // counted at the first row, once BeforePrint has bound the tables
    int rowsDone_ = 0;
    int pagesMade_ = 0;
    int rowsOnPagesMade_ = 0;
};

}  // namespace bp
