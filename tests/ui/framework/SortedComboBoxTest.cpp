/*
 * Checks CSortedComboBox's CB-style API on its own. When the box is built sorted, AddString places
 * each item in case-insensitive order; otherwise it appends. InsertString always uses the given
 * index. The second test covers item data, selection, and the CB_ERR or -1 returns for
 * out-of-range indices and for a list that has reached setMaxCount.
 */
#include "ui/framework/qt/SortedComboBox.h"

#include <gtest/gtest.h>

namespace
{
QStringList Items(const CSortedComboBox& list)
{
    QStringList items;
    for (int i = 0; i < list.GetCount(); ++i)
        items << list.GetLBText(i);
    return items;
}

TEST(SortedComboBox, AddsInAlphabeticalOrderRegardlessOfCaseAndInsertsWhereTold)
{
    CSortedComboBox list(true);
    // Each return is the index the item landed at. SK-1600 goes ahead of sk-980 because case is
    // ignored and 1 sorts before 9. User Input and zeta are inserted at fixed places outside the
    // order, yet Alpha still sorts in at index 0.
    EXPECT_EQ(list.AddString("sk-980"), 0);
    EXPECT_EQ(list.AddString("SK-1600"), 0);
    EXPECT_EQ(list.InsertString(list.GetCount(), "User Input"), 2);
    EXPECT_EQ(list.AddString("Alpha"), 0);
    EXPECT_EQ(list.InsertString(0, "zeta"), 0);
    EXPECT_EQ(Items(list), QStringList({"zeta", "Alpha", "SK-1600", "sk-980", "User Input"}));

    CSortedComboBox unsorted(false);
    unsorted.AddString("b");
    unsorted.AddString("A");
    EXPECT_EQ(Items(unsorted), QStringList({"b", "A"}));
}

TEST(SortedComboBox, ItemDataSelectionAndFailedAdds)
{
    CSortedComboBox list(true);
    int value = 42;
    list.AddString("b");
    list.AddString("a");
    EXPECT_EQ(list.SetItemDataPtr(1, &value), 0);
    EXPECT_EQ(list.GetItemDataPtr(1), &value);
    EXPECT_EQ(list.GetItemDataPtr(0), nullptr) << "no data set";
    EXPECT_EQ(list.GetItemDataPtr(7), nullptr);
    EXPECT_EQ(list.SetItemDataPtr(7, &value), CB_ERR);

    EXPECT_EQ(list.SetCurSel(1), 1);
    EXPECT_EQ(list.GetCurSel(), 1);
    // A failed SetCurSel also clears the earlier selection, so GetCurSel reads -1 afterwards.
    EXPECT_EQ(list.SetCurSel(5), CB_ERR);
    EXPECT_EQ(list.GetCurSel(), -1);

    list.setMaxCount(2);
    EXPECT_EQ(list.AddString("c"), CB_ERR) << "a full list refuses the add";
    EXPECT_EQ(list.InsertString(0, "c"), CB_ERR);
    EXPECT_EQ(list.GetCount(), 2);
}
} // namespace
