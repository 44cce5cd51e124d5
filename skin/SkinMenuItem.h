#pragma once

// One entry of a skinned popup menu (CSkinMenu), carried as the item data of
// its owner-drawn menu item: a text item or a separator.
class CSkinMenuItem
{
public:
    enum EKind
    {
        KIND_TEXT = 0,
        KIND_SEPARATOR = 1,
    };

    explicit CSkinMenuItem(int kind) : m_kind(kind) {}
    virtual ~CSkinMenuItem();
    CSkinMenuItem(const CSkinMenuItem&) = delete;
    CSkinMenuItem& operator=(const CSkinMenuItem&) = delete;

    int m_kind;
};
