#pragma once
// The root of every module window: a QDialog (so a window can be embedded, shown as an ordinary
// window or run modally) with the host's font, the module's look, an optional footer band and
// a size grip.
//
// Phases, so that no overridden virtual runs inside a constructor or destructor:
//   constructor      - base state only; the host font is applied here
//   AfterConstruction - once, queued from the constructor or at the first show, whichever comes
//                       first; the derived constructors have finished by then
//   FirstShow        - once, on the first show event
//   FirstActivate    - once, when the window first becomes the active one
//
// Every event override of these base classes runs through the action guard: an exception from
// a derived hook is shown to the user and never reaches Qt's event loop.
//
// Headers of Q_OBJECT classes stay clear of <compare> (com/Com.h, values/*.h): the moc of this
// toolchain cannot parse it.
#include <QDateTime>
#include <QDialog>

#include <functional>
#include <string>

class QPainter;

namespace vx {

/// The class name of `object` as the host and the saved layouts know it: the module's own
/// classes are declared in vx, their documented names carry no namespace
/// ("TfrmOutCheckoutMgr_Alone"); any other class keeps its full name.
std::string DocumentedClassName(const QObject& object);

/// The module-wide look; the data module sets it from the host's interface style.
enum class VxLook { Flat = 0, Office2003 = 1, Standard = 2, UltraFlat = 3 };

class TVxBaseForm : public QDialog {
    Q_OBJECT
public:
    explicit TVxBaseForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TVxBaseForm() override;

    /// When the window object was created.
    const QDateTime& CreatedAt() const { return m_createdAt; }
    /// The creation time as "YYYY-MM-DD HH:NN:SS".
    std::string CreatedAtText() const;

    /// The content area above the footer; derived windows put their layout here.
    QWidget* Body() const { return m_body; }
    /// The footer band, FooterHeight() high; hidden while the height is 0.
    QWidget* Footer() const { return m_footer; }

    int FooterHeight() const { return m_footerHeight; }
    void SetFooterHeight(int height);
    int FooterMargin() const { return m_footerMargin; }
    void SetFooterMargin(int margin);
    bool FooterGradient() const { return m_footerGradient; }
    void SetFooterGradient(bool on);
    bool FooterLine() const { return m_footerLine; }
    void SetFooterLine(bool on);
    bool GradientBackground() const { return m_gradientBackground; }
    void SetGradientBackground(bool on);
    bool SizeGrip() const { return m_sizeGrip; }
    void SetSizeGrip(bool on);
    /// While on, tool and menu bars follow the window font.
    void SetFontSync(bool on) { m_fontSync = on; }
    bool FontSync() const { return m_fontSync; }

    /// The host's form font when the host offers one, otherwise the system message font.
    void ApplyHostFont();
    /// Inside a host: as ApplyHostFont; in an ordinary process: the application's font.
    void ApplyLibraryFont();

    /// Runs the once-only AfterConstruction phase now if it has not run yet.
    void EnsureConstructed();
    bool FirstShowDone() const { return m_firstShowDone; }
    bool FirstActivateDone() const { return m_firstActivateDone; }

    static VxLook ModuleLook();
    /// Sets the module's look and lets every open base window repaint.
    static void SetModuleLook(VxLook look);
    /// The font of the windows' edit controls (line edits, spin, date and combo boxes, text
    /// edits); open windows take it now, new ones once they are constructed. Without one the
    /// edits keep the window's font.
    static void SetEditFont(const QFont& font);
    /// Gives the window's edit controls the edit font.
    void ApplyEditFont();

protected:
    /// For the frame classes only (each chains to its base): runs just before
    /// AfterConstruction. Windows override AfterConstruction instead.
    virtual void FrameConstructed() {}
    virtual void AfterConstruction() {}
    virtual void FirstShow() {}
    virtual void FirstActivate() {}
    /// Each time the window becomes the active one (after FirstActivate the first time).
    virtual void Activated() {}
    virtual void LookAndFeelChanged() { update(); }
    /// Called at the end of painting, on the window's own surface.
    virtual void PaintExtra(QPainter& painter) {}
    virtual void FontChanged() {}

    /// Runs `action` through the action guard, with this window as owner of any error box.
    void Guard(const std::function<void()>& action);
    /// The activation path; embedded windows call it from their container's activation.
    void HandleActivated();

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintBackground(QPainter& painter);
    void PaintFooterLine(QPainter& painter);
    void SyncBarFonts();

    QDateTime m_createdAt;
    QWidget* m_body = nullptr;
    QWidget* m_footer = nullptr;
    int m_footerMargin = 0;
    int m_footerHeight = 0;
    bool m_gradientBackground = true;
    bool m_sizeGrip = true;
    bool m_footerLine = false;
    bool m_footerGradient = false;
    bool m_constructed = false;
    bool m_firstShowDone = false;
    bool m_firstActivateDone = false;
    bool m_fontSync = true;
};

} // namespace vx
