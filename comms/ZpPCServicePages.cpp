// The service pages of the panel connection window: Event Log, Analogue Values, Virtual Panel and
// Monitor Mode, with their controls and the connections to their handlers.
#include <algorithm>
#include <functional>

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "comms/PortMonitor.h"
#include "comms/ZpPC.h"
#include "platform/ListView.h"

namespace {
// Builds four tab pages onto pgcMain and connects their controls to handlers of TfrmPC.
// BuildServicePages fills the Event Log and Analogue Values pages, calls BuildVirtualPanelPage for
// the third tab, takes the controls of the fourth from BuildMonitorPage, and needs pgcMain and
// cmdSyncTime to exist already. The virtual panel comes from two constant tables, whose order also
// sets the order of FLeds and FKeyButtons. Lamp stands apart: it draws round lamp icons and keeps
// them in FLamps for later calls.
constexpr int kLedTimerMs = 1000;

// Hands back the same pointer with its own type, so a widget can be created, named and stored in
// one expression. The names matter at run time: BuildVirtualPanelPage finds the LED captions again
// by object name.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The LED shapes of the front, in LED order (0 to 11, then 18 and 19), with their colour tag
// and the label beside them.
struct TLedPlace {
    const char* Shape;
    int Tag;  // 0 yellow, 1 red, 2 green
    // Object name of the caption; its number, not the row's place in the table, decides the slot
    // in FLedLabels.
    const char* Label;
    const char* Caption;
};
// The position here is the index in FLeds, so cLED19 (LED 18) sits at index 12 and cLED20 (LED 19)
// at 13. Moving a row also moves its LED on the page, as the grid is filled in this order.
constexpr TLedPlace kLedPlaces[] = {
    {"cLED1", 1, "lblled2", "Fire"},           {"cLED2", 0, "lblled10", "Power Fault"},
    {"cLED3", 0, "lblled9", "General Fault"},  {"cLED4", 0, "lblled12", "Sounder Fault"},
    {"cLED5", 0, "lblled13", "Routing Fault"}, {"cLED6", 0, "lblled11", "System Fault"},
    {"cLED7", 0, "lblled4", "On Test"},        {"cLED8", 0, "lblled5", "Buzzer Silenced"},
    {"cLED9", 0, "lblled6", "More Events"},    {"cLED10", 1, "lblled3", "Fire Routing On"},
    {"cLED11", 0, "lblled7", "Delay Active"},  {"cLED12", 0, "lblled14", "Pre-Alarm"},
    {"cLED19", 0, "lblled8", "General Disablement"}, {"cLED20", 2, "lblled1", "Power On"},
};
// One fewer than the table has rows: lblled14, beside cLED12, gets no slot in FLedLabels.
constexpr int kLabelledLeds = 13;
constexpr int kLedRows = 5;  // lblled1 to lblled13, the labels the window's activation renames

// The keys of the front: button, caption, key code and whether the key is held (press on
// mouse-down, release on mouse-up) rather than sent as one press when the button is let go.
struct TKeyPlace {
    const char* Name;
    const char* Caption;
    // Passed unchanged to VirtualKeyDown and VirtualKeyUp.
    int Key;
    bool Held;
    int Row, Column;
};
// Cell 2, 0 must stay free, because the lamp test button is put there separately. Captions are
// read as UTF-8, which the arrow characters need.
constexpr TKeyPlace kKeys[] = {
    {"dmcV1", "\u25B2", 56, false, 0, 1},       {"cmdV4", "\u25C0", 52, false, 1, 0},
    {"cmdVHelp", "?", 72, true, 1, 1},          {"cmdV2", "\u25B6", 54, false, 1, 2},
    {"cmdV3", "\u25BC", 50, false, 2, 1},       {"cmdVExit", "Exit", 81, false, 0, 3},
    {"cmdVEnter", "Enter", 32, false, 2, 3},    {"cmdVMoreFires", "More\nFires", 55, false, 0, 4},
    {"cmdVMoreEvents", "More\nEvents", 57, false, 1, 4}, {"cmdVEvacuate", "Evacuate", 69, false, 2, 4},
    {"cmdVReSound", "Re-Sound\nAlarm", 65, false, 0, 5}, {"cmdVAckAlarm", "Acknowledge\nAlarm", 83, false, 1, 5},
    {"cmdVSilence", "Silence\nBuzzer", 66, false, 2, 5}, {"cmdVReset", "Reset", 82, false, 0, 6},
    {"cmdVFunc1", "Function\nOne", 90, true, 1, 6},      {"cmdVFunc2", "Function\nTwo", 88, true, 2, 6},
};

// The display box never takes input: whatever would give it some hands the focus to the pages.
class TDisplayGuard : public QObject {
public:
    // The parent owns the guard; the focus target is only borrowed and must outlive it.
    TDisplayGuard(QObject* parent, QWidget* focusTarget) : QObject(parent), m_target(focusTarget) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            m_target->setFocus();
            // True drops the event before the display sees it. FocusIn is passed on, as it only
            // reports a focus change that has already happened.
            return e->type() != QEvent::FocusIn;
        default: return false;
        }
    }

private:
    QWidget* m_target;
};

// Runs one function when the watched widget gets the focus and another when it loses it.
class TFocusWatch : public QObject {
public:
    TFocusWatch(QObject* parent, std::function<void()> in, std::function<void()> out)
        : QObject(parent), m_in(std::move(in)), m_out(std::move(out))
    {
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // A filter runs ahead of the widget's own handling, so both functions are called before
        // the widget has dealt with the event.
        if (e->type() == QEvent::FocusIn)
            m_in();
        else if (e->type() == QEvent::FocusOut)
            m_out();
        // The event is only observed; swallowing it would keep the list from doing its own focus
        // work.
        return false;
    }

private:
    // Called without a check, so both must be set: an empty std::function throws when called.
    std::function<void()> m_in, m_out;
};

// The returned row has no parent yet. The caller has to add it to the page's layout, which then
// owns it; the widgets in it stay children of the page.
QHBoxLayout* panelRow(QWidget* page, QComboBox* list, std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Panel:"), page));
    row->addWidget(list, 1);
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}
}  // namespace

// Meant to run once: a second call would add the tabs again and overwrite the member pointers.
// Each page is made without a parent and becomes pgcMain's when its tab is added.
void TfrmPC::BuildServicePages()
{
    // Event Log.
    tabEventLog = named(new QWidget, "tabEventLog");
    pgcMain->addTab(tabEventLog, QStringLiteral("Event Log"));
    cmbEventPanel = named(new QComboBox(tabEventLog), "cmbEventPanel");
    cmdGetEvents = named(new QPushButton(QStringLiteral("Fetch"), tabEventLog), "cmdGetEvents");
    cmdSave = named(new QPushButton(QStringLiteral("Save"), tabEventLog), "cmdSave");
    cmdPrint = named(new QPushButton(QStringLiteral("Print"), tabEventLog), "cmdPrint");
    cmdPrint->hide();  // nothing prints the event list
    lsvEvent = named(new TListView(tabEventLog), "lsvEvent");
    lsvEvent->setHeaderLabels({QStringLiteral("Event"), QStringLiteral("Type"), QStringLiteral("Node"),
                               QStringLiteral("Address Type"), QStringLiteral("Address"), QStringLiteral("Loop"),
                               QStringLiteral("Zone"), QStringLiteral("Action Text"), QStringLiteral("Location Text"),
                               QStringLiteral("Time Stamp"), QString()});
    lsvEvent->setRootIsDecorated(false);
    lsvEvent->SetGridLines(true);
    // Otherwise the header would stretch the last visible column, Time Stamp, beyond the width
    // worked out for it.
    lsvEvent->header()->setStretchLastSection(false);
    // The time stamp whole, whatever the font.
    const int stamp = lsvEvent->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00")) + 20;
    // One width per header label, in the same order; a new column needs an entry in both lists and
    // a matching EventColumns.
    const int eventWidths[EventColumns] = {200, 150, 40, 85, 60, 40, 45, 110, 200, stamp, 0};
    for (int c = 0; c < EventColumns; ++c)
        lsvEvent->setColumnWidth(c, eventWidths[c]);
    lsvEvent->setColumnHidden(EventColumns - 1, true);  // the status column
    auto* events = new QVBoxLayout(tabEventLog);
    events->addLayout(panelRow(tabEventLog, cmbEventPanel, {cmdGetEvents, cmdSave, cmdPrint}));
    events->addWidget(lsvEvent, 1);
    connect(cmdGetEvents, &QPushButton::clicked, this, &TfrmPC::cmdGetEventsClick);
    connect(cmdSave, &QPushButton::clicked, this, &TfrmPC::cmdSaveClick);

    // Analogue Values.
    tabAnalogue = named(new QWidget, "tabAnalogue");
    pgcMain->addTab(tabAnalogue, QStringLiteral("Analogue Values"));
    cmbAnalog = named(new QComboBox(tabAnalogue), "cmbAnalog");
    cmdGetValues = named(new QPushButton(QStringLiteral("Fetch"), tabAnalogue), "cmdGetValues");
    cmdSaveAnalog = named(new QPushButton(QStringLiteral("Save"), tabAnalogue), "cmdSaveAnalog");
    auto* loopsRow = new QHBoxLayout;
    // The array counts from 0 and the names from 1: radLoops[0] is "Loop 1", named rad1. Sharing
    // one parent makes the buttons exclude each other, and none is checked at the start.
    for (int i = 0; i < 4; ++i) {
        radLoops[size_t(i)] = new QRadioButton(QStringLiteral("Loop %1").arg(i + 1), tabAnalogue);
        radLoops[size_t(i)]->setObjectName(QStringLiteral("rad%1").arg(i + 1));
        loopsRow->addWidget(radLoops[size_t(i)]);
    }
    loopsRow->addStretch(1);
    lstvwAnalog = named(new TListView(tabAnalogue), "lstvwAnalog");
    lstvwAnalog->setHeaderLabels({QStringLiteral("Type"), QStringLiteral("Node"), QStringLiteral("Loop"),
                                  QStringLiteral("Address"), QStringLiteral("Zone"), QStringLiteral("Value"),
                                  QStringLiteral("Zero Point"), QStringLiteral("Fire Point"), QStringLiteral(" ")});
    lstvwAnalog->setRootIsDecorated(false);
    lstvwAnalog->SetGridLines(true);
    const int analogWidths[] = {220, 45, 45, 60, 50, 50, 65, 60, 0};
    // The 9 has to match both the header labels and analogWidths; a larger count would read past
    // the array.
    for (int c = 0; c < 9; ++c)
        lstvwAnalog->setColumnWidth(c, analogWidths[c]);
    lstvwAnalog->setColumnHidden(8, true);  // the device type code
    lblmintag = named(new QLabel(QStringLiteral("Replace"), tabAnalogue), "lblmintag");
    lblmaxtag = named(new QLabel(QStringLiteral("Good"), tabAnalogue), "lblmaxtag");
    lblsens = named(new QLabel(QStringLiteral("Sensor Health"), tabAnalogue), "lblsens");
    lblsens->setAlignment(Qt::AlignCenter);
    lblDev = named(new QLabel(tabAnalogue), "lblDev");
    pgbDev = named(new QProgressBar(tabAnalogue), "pgbDev");
    // QProgressBar ignores a value outside its range, so setting 120 would leave the old reading
    // standing.
    pgbDev->setRange(0, 100);
    pgbDev->setValue(0);
    pgbDev->setTextVisible(true);
    // Placed right above the bar, so "Replace" stands over its 0 end and "Good" over its 100 end.
    auto* legend = new QHBoxLayout;
    legend->addWidget(lblmintag);
    legend->addWidget(lblsens, 1);
    legend->addWidget(lblmaxtag);
    auto* analog = new QVBoxLayout(tabAnalogue);
    analog->addLayout(panelRow(tabAnalogue, cmbAnalog, {cmdGetValues, cmdSaveAnalog}));
    analog->addLayout(loopsRow);
    analog->addWidget(lstvwAnalog, 1);
    analog->addWidget(lblDev);
    analog->addLayout(legend);
    analog->addWidget(pgbDev);
    connect(cmdGetValues, &QPushButton::clicked, this, &TfrmPC::cmdGetValuesClick);
    connect(cmdSaveAnalog, &QPushButton::clicked, this, &TfrmPC::cmdSaveAnalogClick);
    connect(lstvwAnalog, &QTreeWidget::itemSelectionChanged, this, &TfrmPC::lstvwAnalogSelectItem);
    // The selection signal comes only when the selection changes. Returning to the list with the
    // same row still selected is caught here by the focus, which runs the same handler.
    lstvwAnalog->installEventFilter(new TFocusWatch(lstvwAnalog, [this] { lstvwAnalogSelectItem(); },
                                                    [this] { lstvwAnalogExit(); }));

    // Called between the other pages because the order of the addTab calls is the order of the
    // tabs.
    BuildVirtualPanelPage();

    // Monitor Mode.
    tabMonitor = named(new QWidget, "tabMonitor");
    pgcMain->addTab(tabMonitor, QStringLiteral("Monitor Mode"));
    // The pointers are copied into members before the connections below, which need them as
    // senders.
    const TMonitorControls monitor = BuildMonitorPage(tabMonitor, this);
    cmdStartMonitor = monitor.cmdStartMonitor;
    cmdFont2 = monitor.cmdFont2;
    cmdSavemonitor = monitor.cmdSavemonitor;
    cmdClear = monitor.cmdClear;
    txtcom = monitor.txtcom;
    TimerMonitor = monitor.TimerMonitor;
    connect(TimerMonitor, &QTimer::timeout, this, &TfrmPC::TimerMonitorTimer);
    connect(cmdStartMonitor, &QPushButton::clicked, this, &TfrmPC::cmdStartMonitorClick);
    connect(cmdSavemonitor, &QPushButton::clicked, this, &TfrmPC::cmdSavemonitorClick);
    connect(cmdClear, &QPushButton::clicked, this, &TfrmPC::cmdClearClick);

    connect(cmdSyncTime, &QPushButton::clicked, this, &TfrmPC::cmdSyncTimeClick);
    cmdSyncTime->setToolTip(QStringLiteral("Set the connected nodes data time to the PCs data time."));
    // Connected after the pages are in: an empty tab widget reports a change for the first tab
    // added, and the handler would then run with pages still unbuilt.
    connect(pgcMain, &QTabWidget::currentChanged, this, &TfrmPC::pgcPCConnectChange);
}

// Parts are created first and stacked into the page layout near the end. The opening paint of the
// display and LEDs comes last, when the widgets it concerns exist.
void TfrmPC::BuildVirtualPanelPage()
{
    tabVirtualPanel = named(new QWidget, "tabVirtualPanel");
    pgcMain->addTab(tabVirtualPanel, QStringLiteral("Virtual Panel"));
    cmbVPanel = named(new QComboBox(tabVirtualPanel), "cmbVPanel");
    cmdVPanel = named(new QPushButton(QStringLiteral("Start"), tabVirtualPanel), "cmdVPanel");
    cmdVPanel->setToolTip(QStringLiteral("Start / Stop Virtual Panel"));
    FVPanelPictures = {style()->standardIcon(QStyle::SP_MediaPlay), style()->standardIcon(QStyle::SP_BrowserReload),
                       style()->standardIcon(QStyle::SP_BrowserStop)};
    ShowVPanelPicture(vpIdle);
    cmdBuzz = named(new QToolButton(tabVirtualPanel), "cmdBuzz");
    cmdBuzz->setCheckable(true);
    cmdBuzz->setToolTip(QStringLiteral("Toggle PC Buzzer"));
    const QIcon loud = style()->standardIcon(QStyle::SP_MediaVolume);
    const QIcon muted = style()->standardIcon(QStyle::SP_MediaVolumeMuted);
    cmdBuzz->setIcon(loud);
    // Checked means muted. The lambda holds its own copies of both icons, and the connection ends
    // with the button.
    connect(cmdBuzz, &QToolButton::toggled, cmdBuzz, [this, loud, muted](bool down) {
        cmdBuzz->setIcon(down ? muted : loud);
    });
    lblcon = named(new QLabel(QStringLiteral("Connected Node"), tabVirtualPanel), "lblcon");
    lblcon->hide();
    imgSirena = named(new QLabel(tabVirtualPanel), "imgSirena");
    imgSirena->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
    // The start button keeps its place between its two states, so that a second click on the same
    // spot stops what the first started rather than opening the panel list: it is as wide as its
    // wider caption, and "Connected Node" keeps its room while hidden.
    int buttonWidth = 0;
    // "Start" has to come last, since the loop leaves its final caption on the button. With width
    // hints of 70 and 76, for instance, the button is fixed at 76.
    for (const QString& caption : {QStringLiteral("&Stop"), QStringLiteral("Start")}) {
        cmdVPanel->setText(caption);
        buttonWidth = std::max(buttonWidth, cmdVPanel->sizeHint().width());
    }
    cmdVPanel->setFixedWidth(buttonWidth);
    // sizePolicy returns a copy, so the change takes effect only once it is set back on the label.
    QSizePolicy keepRoom = lblcon->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    lblcon->setSizePolicy(keepRoom);
    auto* top = panelRow(tabVirtualPanel, cmbVPanel, {cmdVPanel, cmdBuzz, lblcon, imgSirena});
    connect(cmdVPanel, &QPushButton::clicked, this, &TfrmPC::cmdVPanelClick);

    txtLCD = named(new QPlainTextEdit(tabVirtualPanel), "txtLCD");
    QFont lcd = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lcd.setPointSize(11);
    txtLCD->setFont(lcd);
    txtLCD->setReadOnly(true);
    txtLCD->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLCD->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtLCD->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtLCD->setTextInteractionFlags(Qt::NoTextInteraction);
    txtLCD->setFocusPolicy(Qt::NoFocus);
    const QFontMetrics m(lcd);
    // A fixed-pitch font lets one letter stand for all: at 9 pixels a letter, 40 columns would
    // take 360 + 16. The 16 leaves room for the frame and the document margin.
    txtLCD->setFixedSize(m.horizontalAdvance(QString(DisplayColumns, QLatin1Char('X'))) + 16,
                         m.lineSpacing() * DisplayRows + 16);
    auto* guard = new TDisplayGuard(txtLCD, pgcMain);
    txtLCD->installEventFilter(guard);
    // A scroll area gets its mouse events on the viewport but keys and focus on the widget itself,
    // so one guard watches both.
    txtLCD->viewport()->installEventFilter(guard);
    connect(txtLCD, &QPlainTextEdit::selectionChanged, pgcMain, [this] { pgcMain->setFocus(); });

    // The LEDs under the display, in three columns; the page stays narrow enough for the
    // dialer's window.
    auto* ledColumns = new QGridLayout;
    ledColumns->setVerticalSpacing(2);
    int placed = 0;
    for (const TLedPlace& place : kLedPlaces) {
        auto* led = named(new QLabel(tabVirtualPanel), place.Shape);
        led->setFixedSize(14, 14);
        led->setProperty("tag", place.Tag);
        FLeds.push_back(led);
        auto* caption = named(new QLabel(QLatin1String(place.Caption), tabVirtualPanel), place.Label);
        // Each group of five takes two grid columns, LED then caption. For placed = 7, 7 / 5 * 2
        // gives column 2 and 7 % 5 gives row 2, with the caption in column 3.
        const int column = placed / kLedRows * 2;
        ledColumns->addWidget(led, placed % kLedRows, column);
        ledColumns->addWidget(caption, placed % kLedRows, column + 1);
        ++placed;
    }
    // Column 5 holds the last captions; giving it the spare width keeps the other columns close
    // together.
    ledColumns->setColumnStretch(5, 1);
    // The labels the window's activation names, in their own order.
    FLedLabels.assign(kLabelledLeds, nullptr);
    // Looks the captions up by name, so it must follow the loop above: lblled2, "Fire", lands at
    // index 1 though it was created first. A name that is not found leaves a null entry.
    for (int i = 0; i < kLabelledLeds; ++i)
        FLedLabels[size_t(i)] = tabVirtualPanel->findChild<QLabel*>(QStringLiteral("lblled%1").arg(i + 1));

    auto* keys = new QGridLayout;
    for (const TKeyPlace& k : kKeys) {
        auto* b = named(new QToolButton(tabVirtualPanel), k.Name);
        b->setText(QString::fromUtf8(k.Caption));
        b->setMinimumSize(64, 40);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const int key = k.Key;
        if (k.Held)
            connect(b, &QToolButton::pressed, this, [this, key] { VirtualKeyDown(key); });
        // Connected for both kinds of key, so VirtualKeyUp also gets codes that had no
        // VirtualKeyDown before them. Qt also emits released when the pointer is dragged off a
        // pressed button, which lets a held key go.
        connect(b, &QToolButton::released, this, [this, key] { VirtualKeyUp(key); });
        keys->addWidget(b, k.Row, k.Column);
        FKeyButtons.push_back(b);
    }
    // Kept out of the key table and FKeyButtons because it has a handler of its own and passes no
    // key code.
    cmdVLampTest = named(new QToolButton(tabVirtualPanel), "cmdVLampTest");
    cmdVLampTest->setText(QStringLiteral("Lamp\nTest"));
    cmdVLampTest->setMinimumSize(64, 40);
    cmdVLampTest->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(cmdVLampTest, &QToolButton::pressed, this, &TfrmPC::cmdVLampTestMouseDown);
    keys->addWidget(cmdVLampTest, 2, 0);

    auto* page = new QVBoxLayout(tabVirtualPanel);
    page->addLayout(top);
    page->addWidget(txtLCD);
    page->addLayout(ledColumns);
    page->addLayout(keys);
    // Takes up the spare height, so the display, LEDs and keys stay together at the top.
    page->addStretch(1);

    // Both timers are only created here, not started.
    tmrDisplay = named(new QTimer(this), "tmrDisplay");
    connect(tmrDisplay, &QTimer::timeout, this, &TfrmPC::tmrDisplayTimer);
    tmrLED = named(new QTimer(this), "tmrLED");
    tmrLED->setInterval(kLedTimerMs);
    connect(tmrLED, &QTimer::timeout, this, &TfrmPC::tmrLEDTimer);
    // Queued, so the poll starts from the event loop after the code that emitted WaitEnded has
    // returned, not from inside it.
    connect(this, &TfrmPC::WaitEnded, this, &TfrmPC::FirstPollWhenFree, Qt::QueuedConnection);
    PaintDisplay(false);
    // Runs through all LED numbers, including 12 to 17, which have no shape on this page.
    for (int i = 0; i < 20; ++i)
        PaintLed(i, Qt::black);
}

// Draws a lamp on the first request for a colour and size and afterwards returns the kept one. The
// result refers to the entry in FLamps, so it is valid only while that entry stays. The size must
// be above zero: an empty pixmap gives a null icon, which would be tried again at each call.
const QIcon& TfrmPC::Lamp(const QColor& colour, int size)
{
    // Indexing adds an empty icon for a new key; as lamp is a reference, the assignment below
    // fills that entry. The key includes the colour's alpha.
    QIcon& lamp = FLamps[{colour.rgba(), size}];
    if (lamp.isNull()) {
        QPixmap p(size, size);
        // A new pixmap starts with undefined content, which would show in the corners around the
        // circle.
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colour);
        painter.setPen(Qt::gray);
        // The half-pixel inset keeps the one-pixel outline inside the pixmap: at size 14 the
        // circle runs from 0.5 to 13.5 and its line from 0 to 14.
        painter.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
        // Painting has to be finished before the pixmap is copied into the icon; left alone, the
        // painter would stay active until the end of the block.
        painter.end();
        lamp = QIcon(p);
    }
    return lamp;
}
