#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace talvo {

/// A unit of the library: its start-up and shut-down steps and the units it
/// uses. Either step may be empty.
struct Unit {
    QString name;
    QStringList uses;
    std::function<void()> startup;
    std::function<void()> shutdown;
};

/// The start-up and shut-down order of the library's units. At load every
/// start-up runs once, each after those of the units it uses (ties keep the
/// order of declaration); at unload the shut-downs run in the reverse order
/// of the start-ups that ran. The order comes from the declarations alone,
/// never from link or static-initialisation order.
class UnitSequence
{
public:
    void add(Unit unit) { m_units.push_back(std::move(unit)); }
    const std::vector<Unit> &units() const { return m_units; }

    /// Names in start-up order. Throws std::logic_error on an unknown used
    /// unit or a cycle.
    QStringList order() const
    {
        QStringList done;
        QStringList visiting;
        std::function<void(const Unit &)> visit = [&](const Unit &u) {
            if (done.contains(u.name))
                return;
            if (visiting.contains(u.name))
                throw std::logic_error("unit cycle at " + u.name.toStdString());
            visiting << u.name;
            for (const QString &used : u.uses)
                visit(unit(used));
            visiting.removeAll(u.name);
            done << u.name;
        };
        for (const Unit &u : m_units)
            visit(u);
        return done;
    }

    void startupAll()
    {
        for (const QString &name : order()) {
            Unit &u = unit(name);
            m_started << name;
            if (u.startup)
                u.startup();
        }
    }

    void shutdownAll()
    {
        while (!m_started.isEmpty()) {
            Unit &u = unit(m_started.takeLast());
            if (u.shutdown)
                u.shutdown();
        }
    }

private:
    Unit &unit(const QString &name)
    {
        for (Unit &u : m_units) {
            if (u.name == name)
                return u;
        }
        throw std::logic_error("unknown unit " + name.toStdString());
    }
    const Unit &unit(const QString &name) const { return const_cast<UnitSequence *>(this)->unit(name); }

    std::vector<Unit> m_units;
    QStringList m_started;
};

} // namespace talvo
