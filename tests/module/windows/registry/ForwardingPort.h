/*
 * Passes each DataPort call, including transactions and raw statement text, unchanged to a port it
 * owns. A test subclass overrides only the member whose answer it changes, and every other call
 * still reaches the real database. DevelopmentPort is one such subclass: it reports a fixed
 * database name while its reads and writes go to the wrapped port.
 */
#pragma once
// A data port that hands every call to another one; tests derive from it to change one answer
// (a statement that fails, another database name).
#include "data/DataPort.h"

#include <functional>
#include <memory>

namespace vx::test {

class ForwardingPort : public data::DataPort {
public:
    // The port is moved in and owned for the forwarder's lifetime, which leaves the caller's
    // pointer empty.
    explicit ForwardingPort(std::unique_ptr<data::DataPort> port) : m_port(std::move(port)) {}

    void Rows(int n, std::span<const SqlArg> a, MemTable& into) override {
        m_port->Rows(n, a, into);
    }
    void BoundRows(int n, const std::map<std::string, Variant>& p, MemTable& into,
                   const std::string& r) override {
        m_port->BoundRows(n, p, into, r);
    }
    void BoundTextRows(const std::string& t, const std::map<std::string, Variant>& p,
                       MemTable& into, const std::string& r) override {
        m_port->BoundTextRows(t, p, into, r);
    }
    void Execute(int n, std::span<const SqlArg> a) override { m_port->Execute(n, a); }
    void BoundExecute(int n, const std::map<std::string, Variant>& p,
                      const std::string& r) override {
        m_port->BoundExecute(n, p, r);
    }
    std::string StatementText(int n, std::span<const SqlArg> a) override {
        return m_port->StatementText(n, a);
    }
    void TextRows(const std::string& t, MemTable& into) override { m_port->TextRows(t, into); }
    bool Pick(const data::PickRequest& q, data::PickedRow& row) override {
        return m_port->Pick(q, row);
    }
    void WriteLog(int l, const std::string& s, const std::string& t,
                  const std::string& ti) override {
        m_port->WriteLog(l, s, t, ti);
    }
    std::string DatabaseName() override { return m_port->DatabaseName(); }
    int CompareDBVersion(const std::string& v) override { return m_port->CompareDBVersion(v); }
    DateTime ServerNow() override { return m_port->ServerNow(); }
    // The work runs inside the wrapped port's transaction; the forwarder adds no handling of its
    // own.
    void RunInTransaction(const std::function<void()>& work) override {
        m_port->RunInTransaction(work);
    }
    std::string DatabaseKind() override { return m_port->DatabaseKind(); }
    void ExecuteText(const std::string& text) override { m_port->ExecuteText(text); }

private:
    std::unique_ptr<data::DataPort> m_port;
};

/// The same database under the development database's name.
class DevelopmentPort final : public ForwardingPort {
public:
    using ForwardingPort::ForwardingPort;
    // Only the reported name changes; CompareDBVersion and all statements still go to the wrapped
    // database.
    std::string DatabaseName() override { return "Vantorix_Dev"; }
};

} // namespace vx::test
