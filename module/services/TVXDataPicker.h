#pragma once
// The host's data picker (a lookup dialog over a repository statement) for the windows. The
// module-wide instance VxDataPicker() is strict: without the host's picker it shows
// "公共检索窗口启动失败." and aborts the calling action silently (vx::VxAbort).
#include "com/ComPtr.h"
#include "hostapi/Dialogs.h"
#include "services/PickArguments.h"

#include <span>
#include <string>

class QWidget;

namespace vx {

class TVXDataPicker final {
public:
    /// Non-strict pickers take AppBridge().GetDataPicker() and fail with its error.
    explicit TVXDataPicker(bool strict = false) : m_strict(strict) {}

    /// Runs the picker over statement `sqlNumber`; true when a row was picked. `control` (may
    /// be null) is marked while the picker runs and owns it. Mode 2 starts on `initialValue`
    /// (null clears it). Parameter list 5 gets `arguments`, list 4 `arguments2`.
    bool Pick(QWidget* control, int sqlNumber, const std::string& text,
              const vx::Variant& initialValue, std::span<const TPickArg> arguments,
              std::span<const TPickArg> arguments2, const std::string& caption, int mode,
              const std::string& extra);
    /// Pick with no text, a null initial value, no arguments and no caption.
    bool PickSimple(QWidget* control, int sqlNumber, int mode, const std::string& extra);
    /// A field of the picked row; raises "字段名[%s]不存在." when there is none.
    vx::ComPtr<vx::hostapi::IVXField> PickedField(const std::string& fieldName);
    /// The picked field's text (null gives "").
    std::string PickedText(const std::string& fieldName);
    /// Property 6.
    void SetInitialValue(const std::string& text);

    bool Connected() const { return m_connected; }
    vx::hostapi::IVXDataPicker* Service() const { return m_picker.Get(); }

private:
    void Connect();
    static void FillList(vx::hostapi::IVXParamList& list, std::span<const TPickArg> arguments);

    bool m_connected = false;
    bool m_strict;
    vx::ComPtr<vx::hostapi::IVXDataPicker> m_picker;
};

/// The module-wide picker; throws VxError before the host library is attached.
TVXDataPicker& VxDataPicker();

} // namespace vx
