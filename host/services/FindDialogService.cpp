/*
 * Searches a dataset for a row whose field text contains a requested string, and wraps that search
 * in the find-dialog object the host offers to modules. Execute picks a driver: the FindAnswer
 * setting, a supplied presenter, or the Qt dialog. Each driver calls one lambda that forwards to
 * RunFind, which goes to the stored event only when Execute got no dataset, else to FindInDataSet
 * and RowMatches. The event set through SetFindEvent is dropped when each Execute ends, so it must
 * be set again before the next search.
 */
#include "services/FindDialogService.h"

#include "app/HostApplication.h"
#include "com/ComObject.h"
#include "services/ServiceFactory.h"
#include "text/Utf8.h"
#include "ui/FindDialog.h"

#include <QGuiApplication>

namespace vx::host {

using namespace hostapi;

namespace {

// An empty request text matches every value, since std::string::find of an empty string returns 0;
// without case sensitivity both sides are upper-cased by AsciiUpper first.
bool Contains(const std::string& value, const FindRequest& request) {
    if (request.caseSensitive)
        return value.find(request.text) != std::string::npos;
    return AsciiUpper(value).find(AsciiUpper(request.text)) != std::string::npos;
}

bool RowMatches(IVXDataSet& dataSet, const std::string& fieldName, const FindRequest& request) {
    std::string value;
    // With a field name only that field is tested; a name the dataset does not know leaves field
    // null and the row does not match.
    if (!fieldName.empty()) {
        ComPtr<IVXField> field;
        dataSet.FindField(fieldName, field.Put());
        return field && Succeeded(field->GetAsWideString(value)) && Contains(value, request);
    }
    // Without one, any field whose text contains the request matches; fields that fail to give
    // their text are skipped.
    int count = 0;
    dataSet.FieldCount(count);
    for (int i = 0; i < count; ++i) {
        ComPtr<IVXField> field;
        if (Succeeded(dataSet.Fields(i, field.Put())) && field &&
            Succeeded(field->GetAsWideString(value)) && Contains(value, request))
            return true;
    }
    return false;
}

class HostFindDialog final : public IVXFindDialog, public ComObjectBase {
public:
    HostFindDialog(HostApplication& host, FindPresenter presenter)
        : m_host(host), m_presenter(std::move(presenter)) {}
    VX_IMPLEMENT_IUNKNOWN

    HRESULT GetFindEvent(IVXFindEvent** event) override {
        if (!event)
            return E_POINTER;
        CopyTo(m_event, event);
        return S_OK;
    }
    // The stored event lasts only until the end of the next Execute.
    HRESULT SetFindEvent(IVXFindEvent* event) override {
        m_event = ComPtr<IVXFindEvent>(event);
        return S_OK;
    }
    HRESULT Execute(IVXDataSet* dataSet, const std::string& fieldName) override {
        // Holds a reference to the dataset and a local copy of the event, so both stay alive while
        // the dialog runs.
        ComPtr<IVXDataSet> held(dataSet);
        ComPtr<IVXFindEvent> event = m_event;
        auto find = [&](const FindRequest& request) {
            return RunFind(dataSet ? nullptr : event.Get(), held.Get(), fieldName, request);
        };
        try {
            // FindAnswer runs one search with the request defaults: case-insensitive, forward, all
            // columns. With no presenter and no usable GUI (no application, or the offscreen
            // platform), nothing is searched.
            if (const auto scripted = m_host.Settings().Find("FindAnswer")) {
                find(FindRequest{*scripted});
            } else if (m_presenter) {
                m_presenter(find);
            } else if (QGuiApplication::instance() &&
                       QGuiApplication::platformName() != "offscreen") {
                RunFindDialog(find);
            }
        } catch (const std::exception& e) {
            // Any exception from the search or the dialog is logged, and Execute still returns
            // S_OK.
            m_host.Log().Write(5, "vxhost", "查找", "查找失败", e.what());
        }
        m_event.Reset(); // the module's objects must not outlive the search
        return S_OK;
    }

protected:
    void* FindInterface(const GUID& iid) override {
        if (iid == IID_IUnknown || iid == IidOf<IVXFindDialog>())
            return static_cast<IVXFindDialog*>(this);
        return nullptr;
    }

private:
    HostApplication& m_host;
    FindPresenter m_presenter;
    ComPtr<IVXFindEvent> m_event;
};

} // namespace

bool FindInDataSet(IVXDataSet& dataSet, const std::string& fieldName, const FindRequest& request) {
    int start = 0, count = 0;
    dataSet.GetRecNo(start);
    dataSet.RecordCount(count);
    const int step = request.forward ? 1 : -1;
    // Records count from 1. From record 3 of 5, a forward search tries 4 and 5 and a backward one
    // tries 2 and 1; the current row is never tested.
    for (int recNo = start + step; recNo >= 1 && recNo <= count; recNo += step) {
        if (Failed(dataSet.SetRecNo(recNo)))
            break;
        if (RowMatches(dataSet, fieldName, request))
            return true;
    }
    // With no match, or a refused SetRecNo, the dataset returns to its starting record; a match
    // leaves it on the found row.
    if (start >= 1)
        dataSet.SetRecNo(start);
    return false;
}

bool RunFind(IVXFindEvent* event, IVXDataSet* dataSet, const std::string& fieldName,
             const FindRequest& request) {
    // The event gets the request as 16-bit booleans and counts as found whatever it does.
    if (event) {
        event->Find(request.text, request.caseSensitive ? VX_TRUE16 : VX_FALSE16,
                    request.forward ? VX_TRUE16 : VX_FALSE16,
                    request.currentColumnOnly ? VX_TRUE16 : VX_FALSE16);
        return true;
    }
    return dataSet && FindInDataSet(*dataSet, fieldName, request);
}

ComPtr<IVXFindDialog> MakeHostFindDialog(HostApplication& host, FindPresenter presenter) {
    return ComPtr<IVXFindDialog>(new HostFindDialog(host, std::move(presenter)));
}

void AttachFindDialog(HostApplication& host) {
    HostApplication* owner = &host;
    // `owner` is a raw pointer, so the host must outlive the factory; each request builds a new
    // dialog with no presenter.
    host.Services().serviceFactories["IVXFindDialog"] =
        ComPtr<IUnknown>(static_cast<IVXServiceFactory*>(new HostServiceFactory(
            [owner] { return ComPtr<IUnknown>(MakeHostFindDialog(*owner).Get()); })));
}

} // namespace vx::host
