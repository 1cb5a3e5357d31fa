/*
 * Drives the host's data picker. Connect fetches the picker once, strictly from the host's service
 * lookup or from the bridge's default picker. Pick clears the caption, texts and both parameter
 * lists, fills the lists from the caller's arguments, then runs the picker over a repository
 * statement. PickedField and PickedText then read the chosen row. Each failing call raises an
 * error that names the step, and PickMark restores the control's style even then.
 */
#include "services/TVXDataPicker.h"

#include "errors/VxError.h"
#include "frame/TVxApplication.h"
#include "frame/forms/WindowHandles.h"
#include "frame/msgbox/TMsgBoxEx.h"
#include "services/SharedServices.h"
#include "text/Format.h"

#include <QWidget>

namespace vx {

using namespace vx::hostapi;

namespace {

// Turns a failed HRESULT into a VxError that names the call, such as "Execute".
void Check(HRESULT hr, const char* what) {
    if (Failed(hr))
        throw VxError(std::string("公共检索窗口调用失败: ") + what);
}

/// Marks the control while the picker runs (a thick border in the focus colour) and puts its
/// look back however the pick ends.
class PickMark {
public:
    explicit PickMark(QWidget* control) : m_control(control) {
        if (!m_control)
            return;
        // The style sheet is saved before the border is appended, and the destructor writes back
        // exactly this text.
        m_saved = m_control->styleSheet();
        const QString colour = m_control->palette().color(QPalette::Highlight).name();
        m_control->setStyleSheet(m_saved + QString(" border: 2px solid %1;").arg(colour));
    }
    ~PickMark() {
        if (m_control)
            m_control->setStyleSheet(m_saved);
    }
    PickMark(const PickMark&) = delete;
    PickMark& operator=(const PickMark&) = delete;

private:
    QWidget* m_control;
    QString m_saved;
};

} // namespace

void TVXDataPicker::Connect() {
    // m_connected is set only after success, so a failed attempt is tried again on the next call.
    if (m_connected)
        return;
    if (m_strict) {
        try {
            // An exception from the host lookup counts as a missing service, so the user sees one
            // message and the action ends.
            m_picker = AppBridge().GetHostService("IVXDataPicker", 1).As<IVXDataPicker>();
        } catch (const std::exception&) {
            m_picker.Reset();
        }
        if (!m_picker) {
            ShowAppMsgBox("公共检索窗口启动失败.", 16);
            throw VxAbort();
        }
    } else {
        m_picker = AppBridge().GetDataPicker().As<IVXDataPicker>();
        if (!m_picker)
            throw VxError("公共检索窗口启动失败.");
    }
    m_connected = true;
}

void TVXDataPicker::FillList(IVXParamList& list, std::span<const TPickArg> arguments) {
    const std::vector<Variant> values = ToPickVariants(arguments);
    Check(list.SetCount(static_cast<int>(values.size())), "SetCount");
    for (std::size_t i = 0; i < values.size(); ++i)
        Check(list.SetParam(static_cast<int>(i), values[i]), "SetParam");
}

bool TVXDataPicker::Pick(QWidget* control, int sqlNumber, const std::string& text,
                         const Variant& initialValue, std::span<const TPickArg> arguments,
                         std::span<const TPickArg> arguments2, const std::string& caption, int mode,
                         const std::string& extra) {
    Connect();
    IVXDataPicker& picker = *m_picker;
    // These are cleared first and set again only after the lists are filled, so a pick never
    // starts with the previous pick's caption or search text.
    Check(picker.SetProperty(PickerProperty::Caption, {}), "Caption");
    Check(picker.SetProperty(PickerProperty::SearchText, {}), "Text");
    Check(picker.SetProperty(PickerProperty::Text2, {}), "Text2");
    Check(picker.SetProperty(PickerProperty::Number, "1"), "Number");
    ComPtr<IVXParamList> params2, params;
    Check(picker.Params2(params2.Put()), "Params2");
    Check(picker.Params(params.Put()), "Params");
    // A successful call may still return no list.
    if (!params || !params2)
        throw VxError("公共检索窗口调用失败: Params");
    Check(params2->Clear(), "Clear");
    Check(params->Clear(), "Clear");

    // Declared after the clears, so the mark covers filling and running and is removed on return
    // or on an exception.
    const PickMark mark(control);
    FillList(*params2, arguments2);
    FillList(*params, arguments);
    // Other modes do not touch the initial value, so a value set through SetInitialValue stays.
    if (mode == 2)
        Check(picker.SetProperty(PickerProperty::InitialValue,
                                 initialValue.IsNull() ? std::string() : initialValue.AsText()),
              "InitialValue");
    Check(picker.SetProperty(PickerProperty::Caption, caption), "Caption");
    Check(picker.SetProperty(PickerProperty::SearchText, text), "Text");
    VxBool16 picked = VX_FALSE16;
    Check(picker.Execute(control ? HandleOf(control) : 0, sqlNumber, mode, extra, picked),
          "Execute");
    return picked != 0;
}

bool TVXDataPicker::PickSimple(QWidget* control, int sqlNumber, int mode,
                               const std::string& extra) {
    return Pick(control, sqlNumber, {}, Variant(), {}, {}, {}, mode, extra);
}

ComPtr<IVXField> TVXDataPicker::PickedField(const std::string& fieldName) {
    Connect();
    ComPtr<IVXDataSet> row;
    ComPtr<IVXField> field;
    // A failed call and a missing row both end in the missing-field error.
    if (Succeeded(m_picker->PickedRow(row.Put())) && row)
        row->FindField(fieldName, field.Put());
    if (!field)
        throw VxError(Format("字段名[%s]不存在.", {fieldName}));
    return field;
}

std::string TVXDataPicker::PickedText(const std::string& fieldName) {
    std::string text;
    PickedField(fieldName)->GetAsWideString(text);
    return text;
}

void TVXDataPicker::SetInitialValue(const std::string& text) {
    Connect();
    Check(m_picker->SetProperty(PickerProperty::InitialValue, text), "InitialValue");
}

TVXDataPicker& VxDataPicker() {
    TVXDataPicker* picker = SharedServices().picker.get();
    if (!picker)
        throw VxError("公共检索窗口尚未创建.");
    return *picker;
}

} // namespace vx
