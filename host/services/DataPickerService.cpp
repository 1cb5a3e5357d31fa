/*
 * Serves the host's data picker. Execute fetches the statement text for a SQL number and the
 * shared database connection from the host's services, binds the search text and two parameter
 * lists by name, reads all rows, and lets a setting, a given presenter or the Qt dialog choose
 * one, which becomes the picked row. The two parameter lists are ParamList objects the picker owns
 * and hands out, so callers fill them through the interface before Execute reads them. Reset
 * clears the properties, both lists and the pick. AttachDataPicker registers a factory that builds
 * a new picker bound to the host on each request.
 */
#include "services/DataPickerService.h"

#include "app/HostApplication.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "errors/VxError.h"
#include "hostapi/DbConnection.h"
#include "services/ServiceFactory.h"
#include "text/Utf8.h"
#include "ui/PickerDialog.h"

#include <QGuiApplication>

#include <charconv>
#include <map>

namespace vx::host {

using namespace hostapi;

namespace {

/// Index of ":P3" style names; nullopt for other names.
std::optional<std::size_t> IndexAfter(const std::string& name, char letter) {
    // Accepts the letter in either case (letter + 32 is its ASCII lower case) followed only by
    // decimal digits: "P3" and "p12" give 3 and 12, while "P", "Px" and "P3a" give nullopt.
    if (name.size() < 2 || (name[0] != letter && name[0] != letter + 32))
        return std::nullopt;
    std::size_t index = 0;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data() + 1, end, index);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return index;
}

// An index past the caller's list binds null.
Variant ValueAt(const std::vector<Variant>& values, std::size_t index) {
    return index < values.size() ? values[index] : Variant();
}

// Indices are checked against the current size, so SetCount must grow the list before SetParam can
// write a new index; growing fills it with empty Variants.
class ParamList final : public IVXParamList, public ComObjectBase {
public:
    VX_IMPLEMENT_IUNKNOWN
    HRESULT GetCount(int& count) override {
        count = int(values.size());
        return S_OK;
    }
    HRESULT GetParam(int index, Variant& value) override {
        if (index < 0 || index >= int(values.size()))
            return E_UNEXPECTED;
        value = values[std::size_t(index)];
        return S_OK;
    }
    HRESULT SetCount(int count) override {
        if (count < 0)
            return E_UNEXPECTED;
        values.resize(std::size_t(count));
        return S_OK;
    }
    HRESULT Clear() override {
        values.clear();
        return S_OK;
    }
    HRESULT SetParam(int index, const Variant& value) override {
        if (index < 0 || index >= int(values.size()))
            return E_UNEXPECTED;
        values[std::size_t(index)] = value;
        return S_OK;
    }
    std::vector<Variant> values;

protected:
    void* FindInterface(const GUID& iid) override {
        if (iid == IID_IUnknown || iid == IidOf<IVXParamList>())
            return static_cast<IVXParamList*>(this);
        return nullptr;
    }
};

std::optional<std::size_t>
ScriptedOrDialog(HostApplication& host, const PickerPresenter& presenter,
                 const std::string& caption, std::string& text, PickerRows& rows,
                 const std::function<PickerRows(const std::string&)>& search) {
    // A PickerAnswer setting wins over any presenter or dialog. It counts from 1, so 2 chooses row
    // index 1, and 0 or a number past the rows cancels.
    if (const auto answer = host.Settings().Find("PickerAnswer")) {
        const int row = host.Settings().GetInt("PickerAnswer");
        if (row <= 0 || row > int(rows.rows.size()))
            return std::nullopt;
        return std::size_t(row - 1);
    }
    if (presenter)
        return presenter(caption, text, rows, search);
    // With no presenter, the offscreen platform or a missing application instance cancels instead
    // of opening a dialog.
    if (QGuiApplication::platformName() == "offscreen" || !QGuiApplication::instance())
        return std::nullopt;
    return RunPickerDialog(caption, text, rows, search);
}

class HostDataPickerImpl final : public IVXDataPicker, public ComObjectBase {
public:
    HostDataPickerImpl(HostApplication& host, PickerPresenter presenter)
        : m_host(host), m_presenter(std::move(presenter)), m_params(new ParamList()),
          m_params2(new ParamList()) {}
    VX_IMPLEMENT_IUNKNOWN

    HRESULT PickedRow(IVXDataSet** row) override {
        if (!row)
            return E_POINTER;
        CopyTo(m_picked, row);
        return S_OK;
    }
    // Hands out the picker's own list, so values set through it are the ones Execute binds.
    HRESULT Params2(IVXParamList** list) override {
        if (!list)
            return E_POINTER;
        CopyTo(ComPtr<IVXParamList>(m_params2.Get()), list);
        return S_OK;
    }
    HRESULT Params(IVXParamList** list) override {
        if (!list)
            return E_POINTER;
        CopyTo(ComPtr<IVXParamList>(m_params.Get()), list);
        return S_OK;
    }
    HRESULT GetProperty(int kind, std::string& value) override {
        auto it = m_properties.find(kind);
        value = it == m_properties.end() ? std::string() : it->second;
        return S_OK;
    }
    HRESULT SetProperty(int kind, const std::string& value) override {
        m_properties[kind] = value;
        return S_OK;
    }
    // The pick is cleared first, so a failed or cancelled run leaves no earlier row behind.
    HRESULT Execute(VxHandle, int sqlNumber, int, const std::string&, VxBool16& picked) override {
        picked = VX_FALSE16;
        m_picked.Reset();
        try {
            const std::string sqlText = m_host.Services().sqlText(sqlNumber);
            ComPtr<IUnknown> object = m_host.Services().connection();
            ComPtr<IVXDbConnection> shared = object.As<IVXDbConnection>();
            if (!shared)
                throw VxError("数据库连接不可用");
            std::shared_ptr<db::Connection> connection = shared->Connection();
            PickerRequest request;
            // operator[] adds an empty entry for an unset property, so a missing search text binds
            // as empty.
            request.text = m_properties[PickerProperty::SearchText];
            request.params = m_params->values;
            request.params2 = m_params2->values;
            // Captures request and connection by reference, so it is only usable while Execute
            // runs.
            auto search = [&](const std::string& text) {
                PickerRequest again = request;
                again.text = text;
                return RunPickerStatement(*connection, sqlText, again);
            };
            PickerRows rows = RunPickerStatement(*connection, sqlText, request);
            std::string text = request.text;
            const std::optional<std::size_t> chosen = ScriptedOrDialog(
                m_host, m_presenter, m_properties[PickerProperty::Caption], text, rows, search);
            // The index is checked against rows again, since the presenter may have replaced them
            // through a new search.
            if (chosen && *chosen < rows.rows.size()) {
                m_picked = MakePickedRow(rows.Row(*chosen));
                picked = VX_TRUE16;
            }
            return S_OK;
        } catch (const std::exception& e) {
            m_host.Log().Write(5, "vxhost", "公共检索", "检索失败", e.what());
            return E_FAIL;
        }
    }
    HRESULT Reset() override {
        m_properties.clear();
        m_params->values.clear();
        m_params2->values.clear();
        m_picked.Reset();
        return S_OK;
    }

protected:
    void* FindInterface(const GUID& iid) override {
        if (iid == IID_IUnknown || iid == IidOf<IVXDataPicker>())
            return static_cast<IVXDataPicker*>(this);
        return nullptr;
    }

private:
    HostApplication& m_host;
    PickerPresenter m_presenter;
    ComPtr<ParamList> m_params;
    ComPtr<ParamList> m_params2;
    std::map<int, std::string> m_properties;
    ComPtr<IVXDataSet> m_picked;
};

} // namespace

// Copies the column names and types and fills in that row's values; rows.at throws on a bad index.
std::vector<PickedValue> PickerRows::Row(std::size_t index) const {
    std::vector<PickedValue> values = columns;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i].value = rows.at(index)[i];
    return values;
}

PickerRows RunPickerStatement(db::Connection& connection, const std::string& sqlText,
                              const PickerRequest& request) {
    db::Query query(connection, true);
    query.SetText(sqlText);
    // Names match case-insensitively. Text and TextLike are tried before the P and Q forms, and a
    // name matching none is left untouched; TextLike with "ab" binds "%ab%".
    for (db::Parameter& parameter : query.Parameters()) {
        const std::string& name = parameter.name;
        if (SameTextIgnoringCase(name, "Text"))
            parameter.value = request.text;
        else if (SameTextIgnoringCase(name, "TextLike"))
            parameter.value = "%" + request.text + "%";
        else if (const auto p = IndexAfter(name, 'P'))
            parameter.value = ValueAt(request.params, *p);
        else if (const auto q = IndexAfter(name, 'Q'))
            parameter.value = ValueAt(request.params2, *q);
    }
    query.Open();
    PickerRows result;
    for (int i = 0; i < query.ColumnCount(); ++i)
        result.columns.push_back({query.Column(i).name, int(query.Column(i).type), {}});
    while (query.Next()) {
        std::vector<Variant> row;
        for (int i = 0; i < query.ColumnCount(); ++i)
            row.push_back(query.Value(i));
        result.rows.push_back(std::move(row));
    }
    return result;
}

ComPtr<IVXDataPicker> MakeHostDataPicker(HostApplication& host, PickerPresenter presenter) {
    return ComPtr<IVXDataPicker>(new HostDataPickerImpl(host, std::move(presenter)));
}

void AttachDataPicker(HostApplication& host) {
    // The factory keeps a raw pointer to the host, so the host must outlive the registration; each
    // request gets a fresh picker with its own properties and lists.
    HostApplication* owner = &host;
    host.Services().serviceFactories["IVXDataPicker"] =
        ComPtr<IUnknown>(static_cast<IVXServiceFactory*>(new HostServiceFactory(
            [owner] { return ComPtr<IUnknown>(MakeHostDataPicker(*owner).Get()); })));
}

} // namespace vx::host
