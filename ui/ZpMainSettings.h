#pragma once
// The main window's settings: read when the window is made, written back when it closes, changed
// through the Options dialog; and the splash that start-up shows from them.
#include <QRect>
#include <QString>

class IMainContext;

// Registry-style keys of the settings and of the two recent-project lists.
QString SettingsKeyPath();
QString RecentKeyPath();
QString RecentDataKeyPath();

// The automatic save interval for the settings: 0 when off or for an unknown index.
int AutoSaveIntervalMs(bool autoSave, int intervalIndex);

// How the window and its bars stood when the settings were last written.
struct TWindowLayout {
    bool Maximized = false;
    QRect Geometry;  // left, top, width, height of the normal window
    bool ShowGridlines = true;
    bool ShowToolBar = true;
    bool ShowStatusBar = true;
    bool ShowNavigator = true;
};

class TMainSettings {
public:
    explicit TMainSettings(IMainContext& context) : m_context(context) {}
    virtual ~TMainSettings() = default;

    // Reads every value; a window value that is missing or out of range keeps the one `current`
    // gives. The capacity mode goes to gCapacityMode.
    TWindowLayout ReadSettings(const TWindowLayout& current);
    void WriteSettings(const TWindowLayout& layout) const;
    // The Options dialog, filled from the settings and stored back on OK.
    virtual void mnuOptionsClick();
    // Shows the splash, with the custom picture when one is chosen and can be found.
    void SetupSplash();

    // Settings, named after their registry values; the capacity mode is gCapacityMode.
    // The memory size chosen in Options: it is stored for the next start, the table in use keeps
    // gCapacityMode's size. -1 while unchanged.
    int FNextMemSize = -1;
    int FCommPort = 0;
    int FModemPort = 0;
    QString FDefFolder;
    QString FSplashPath;
    QString FSplashPath2;
    bool FSplashShow = true;
    bool FSplashShowCustom = false;
    bool FFastCE = true;
    bool FShortDevName = true;
    bool FAutoSave = false;
    int FAutoSaveInterval = 0;
    bool FAutoConn = true;
    bool FAutoCompl = true;
    bool FNotesBar = false;
    bool FTaskPaneVis = true;
    bool FTaskSnap = false;
    bool FBoldFonts = false;
    bool FWhatsNew = true;

private:
    IMainContext& m_context;
};
