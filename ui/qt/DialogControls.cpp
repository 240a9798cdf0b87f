// Lookup of a built dialog's widgets by control id, and their texts.
#include "ui/qt/DialogControls.h"

#include <QAbstractButton>
#include <QLabel>

namespace korvel {

// The entry keeps the address of the template's control, so the template must outlive this object;
// the widget sits in a QPointer, which reads null once Qt deletes it.
void DialogControls::Add(const DialogControl& control, QWidget* widget)
{
    entries_.push_back({&control, widget});
}

QWidget* DialogControls::Find(int id) const
{
    // Controls without an id all share kNoControlId, so a search for it would return whichever
    // came first; it matches none instead.
    if (id == kNoControlId) {
        return nullptr;
    }
    // A linear scan in template order, so for a duplicate id the first control wins.
    for (const Entry& entry : entries_) {
        if (entry.control->id == id) {
            return entry.widget;
        }
    }
    return nullptr;
}

void DialogControls::SetText(int id, const std::string& text)
{
    QWidget* widget = Find(id);
    const QString value = QString::fromStdString(text);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(value);
    }
}

std::string DialogControls::Text(int id) const
{
    QWidget* widget = Find(id);
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text().toStdString();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text().toStdString();
    }
    // Also reached for an unknown id, since both casts of a null widget give null.
    return {};
}

}  // namespace korvel
