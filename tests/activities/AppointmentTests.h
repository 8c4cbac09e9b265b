#pragma once

#include "Bespeak.h"
#include "Dataset.h"
#include "Main.h"
#include "NavigationBar.h"

#include <QMdiSubWindow>
#include <QPushButton>

// What the appointment tests read off the windows.

// The subjects of the rows a dataset shows, sorted.
inline QStringList motifsOf(data::Dataset *d)
{
    QStringList motifs;
    for (int r = 0; r < d->recordCount(); ++r)
        motifs << d->valueAt(r, d->columnIndex(QStringLiteral("Motif"))).toString();
    motifs.sort();
    return motifs;
}

// The lines of an agenda group, header first.
inline QStringList captions(NavigationGroup *group)
{
    QStringList texts;
    for (QPushButton *entry : group->entries())
        texts << entry->text();
    return texts;
}

// The open appointment list, or nullptr.
inline TBespeakForm *appointmentListOf(TMainForm *main)
{
    QMdiSubWindow *window = main->childWindowOf(&TBespeakForm::staticMetaObject);
    return window ? qobject_cast<TBespeakForm *>(window->widget()) : nullptr;
}
