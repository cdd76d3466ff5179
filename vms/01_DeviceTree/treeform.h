#pragma once
// The panel both device trees share: a header label, a (hidden) search bar, a scroll list of
// rows above the no-device hint, and a second page for the alarm events panel.
#include <QString>

class CloudRowList;
class LanRowList;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class YunBind;
class pbDetectPage;

struct TreeFormNames
{
    QString header;        // the header widget
    QString searchBar;     // the search bar, hidden
    QString searchBox;     // the framed box inside it
    QString searchLayout;  // the box's layout
    int height;            // initial height of the tree
};

struct TreeForm
{
    QWidget *header = nullptr;
    QLabel *devicesBtn = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QWidget *devicePage = nullptr;
    QWidget *searchBar = nullptr;
    QWidget *searchBox = nullptr;
    QLineEdit *lineEdit = nullptr;
    QPushButton *clearButton = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *contents = nullptr;
    QVBoxLayout *scrollAreaLayout = nullptr;
    QSpacerItem *spacer = nullptr;
    QWidget *detectPage = nullptr;
    pbDetectPage *detectPanel = nullptr;
    YunBind *hint = nullptr;
    CloudRowList *rows = nullptr;
    LanRowList *lanRows = nullptr;
};

// Builds the panel into `tree` (338 pixels wide), places the hint at the top of the list, hides
// the search bar and reads the tree's style sheet; `rows` is created over the list.
TreeForm buildTreeForm(QWidget *tree, const TreeFormNames &names, bool liveTree, const QString &sheet);

// The search filter: the clear button shows while there is text; rows are filtered by name.
void applySearch(const TreeForm &form, bool cloudShown, bool lanShown = false);
// Empties the search text and gives the field the keyboard focus.
void clearSearch(const TreeForm &form);
