#pragma once
#include <QAccessible>
#include <QAccessibleInterface>
#include <QObject>
#include <QString>

namespace platform {

// Makes screen readers see every widget of class W through the interface A
// (constructed from a W*), from the first call on.
template <typename W, typename A> void provideAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            if (auto* widget = dynamic_cast<W*>(object))
                return new A(widget);
            return nullptr;
        });
        return true;
    }();
    (void)installed;
}

} // namespace platform
