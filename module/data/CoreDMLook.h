#pragma once
// The shared look of the module's windows: the grid style repository, the edit and hint fonts,
// the look-and-feel kind and edit button style chosen by the host, and the two image lists.
#include <QColor>
#include <QFont>
#include <QIcon>

#include <string>
#include <vector>

namespace vx {

enum class GridStyleName {
    Content,
    ContentEven,
    ContentOdd,
    Footer,
    Group,
    GroupByBox,
    Header,
    Inactive,
    Indicator,
    Preview,
    Selection,
    MustInput,
    MoneyBackground
};

struct GridStyle {
    QColor background; ///< invalid: not set
    QColor text;       ///< invalid: not set
};

/// Look-and-feel kinds by the host's UIStyle index.
enum class LookAndFeelKind { Flat = 0, Office2003 = 1, Standard = 2, UltraFlat = 3 };

class CoreDMLook final {
public:
    CoreDMLook();

    const GridStyle& Style(GridStyleName name) const;

    /// The edit style fonts: the host's font, or the system font when the host's is not used.
    void SetEditFonts(bool useHostFont, const std::string& fontName, const QFont& systemFont,
                      int fontStyle, int fontSize);
    const QFont& EditFont() const { return m_editFont; }
    const QFont& HintCaptionFont() const { return m_hintCaptionFont; }

    /// Hint font, look and feel and colour scheme from the host's settings.
    void ApplyHostLook();
    /// ApplyHostLook, then the focused edit button style (0 flat, 1 office, 2 default,
    /// 3 ultra-flat); other indexes leave the button style.
    void SetEditButtonStyle(int index);
    LookAndFeelKind LookAndFeel() const { return m_lookAndFeel; }
    int EditButtonStyle() const { return m_editButtonStyle; }
    int ColorScheme() const { return m_colorScheme; }
    bool ColorSchemeOn() const { return m_colorSchemeOn; }

    /// Logs the formatting environment before and after fixing it (level 0).
    void FixFormats();

    /// Fills both image lists once from the resource holder's images 0 to 30.
    void LoadImages();
    const std::vector<QIcon>& ImgList16() const { return m_imgList16; }
    const std::vector<QIcon>& ImgList24() const { return m_imgList24; }

    /// The host's font as a QFont (name, size, style), or the system message font.
    static QFont HostFont();

private:
    void SetLookAndFeel(LookAndFeelKind kind);
    void RecolourGroupStyle();
    void LogFormats(const std::string& label) const;

    std::vector<GridStyle> m_styles;
    QFont m_editFont;
    QFont m_hintCaptionFont;
    LookAndFeelKind m_lookAndFeel = LookAndFeelKind::Office2003;
    int m_editButtonStyle = 1;
    int m_colorScheme = 0;
    bool m_colorSchemeOn = false;
    std::vector<QIcon> m_imgList16;
    std::vector<QIcon> m_imgList24;
};

/// The look of the data module, created with it.
CoreDMLook& CoreLook();

} // namespace vx
