// The main window's map of its file, drawn in the page scroll bar.
#include "app/frmmain.h"

#include "core/page.h"

namespace app {

void frmMain::connectMap() {
    connect(VScroll1, &view::MapScrollBar::bandChosen, this, &frmMain::VScroll1_BandChosen);
    // After FileWatch_Changed: the session has the file's new size by then.
    connect(&fileWatch_, &FileWatch::changed, this, &frmMain::redrawMapOnChange);
}

void frmMain::startMap() {
    if (!services_.drawMap)
        return;
    VScroll1->startMap(state_.fileSession.fileSource, state_.fileSession.FileSize);
}

void frmMain::redrawMapOnChange(FileChange change) {
    switch (change) {
    case FileChange::None:
    case FileChange::Deleted:
        // The map keeps the file as it was, as the page does.
        return;
    case FileChange::Replaced:
        startMap();
        return;
    case FileChange::Grew:
    case FileChange::Shrank:
    case FileChange::Rewritten:
        if (!services_.drawMap)
            return;
        VScroll1->redrawMap(state_.fileSession.fileSource, state_.fileSession.FileSize);
        return;
    }
}

void frmMain::VScroll1_BandChosen(engine::ByteNumber offset) {
    catchUp();
    if (fileGone_ || !VScroll1->isEnabled())
        return;
    setPageIndex(std::min(core::pageIndexOfByte(offset + 1), pageScroll_.lastPage()));
}

} // namespace app
