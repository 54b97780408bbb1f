/*
 * Edits the three lists in place so that the clicked key ends in one direction list only.
 * Membership in asc before the click decides the turn, so a key found in neither list becomes
 * ascending.
 */
#include "framework/HvxSortClick.h"

namespace {

bool holds(const QStringList& AList, const QString& AKey) { return AList.contains(AKey, Qt::CaseInsensitive); }

void drop(QStringList& AList, const QString& AKey)
{
    AList.removeIf([&AKey](const QString& s) { return s.compare(AKey, Qt::CaseInsensitive) == 0; });
}

} // namespace

void ApplySortClick(TSortLists& ALists, const QString& AKey, bool AAdd)
{
    const QString key = AKey.trimmed();
    if (key.isEmpty())
        return;
    const bool ascending = holds(ALists.asc, key);
    if (!AAdd) {
        ALists.fields = QStringList{key};
        if (ascending) {
            ALists.asc.clear();
            ALists.desc = QStringList{key};
        } else {
            ALists.asc = QStringList{key};
            ALists.desc.clear();
        }
        return;
    }
    // With fields A, B and both in asc, adding B leaves A in asc, moves B to desc.
    if (ascending) {
        drop(ALists.asc, key);
        drop(ALists.desc, key);
        ALists.desc.append(key);
    } else {
        drop(ALists.desc, key);
        ALists.asc.append(key);
    }
    if (!holds(ALists.fields, key))
        ALists.fields.append(key);
}
