/*
 * Checks the defaults of the identification records and how two structure classes build, copy and
 * empty their lists of fields. The structure tests fill an object through AddField, which answers
 * the new field's index or -1, then read it back through GetField and the counts. Copies are
 * compared with their source by content and by pointer, so a shared field would show.
 * ObjectTypeBaseStructure differs in two ways: it normalises field sizes, and it owns a tree of
 * sub-structures.
 */
#include "foundation/TableStructure.h"

#include <gtest/gtest.h>

using namespace Quorvane::Telvix::Core::Strakon;

TEST(IdentificationRecords, DefaultValues)
{
    QXTSID id;
    EXPECT_EQ(id.id0, -1);
    EXPECT_EQ(id.id3, -1);
    QXTSRecord record;
    EXPECT_EQ(record.value2, -1);
    EXPECT_EQ(record.value5, 0xFFFF);
    EXPECT_EQ(record.value6, 0);
    ObjectsWhereabouts where;
    EXPECT_EQ(where.value5, -1);
    EXPECT_EQ(where.value6, 0xFFFF);
    EXPECT_EQ(where.value7, 0);
}

TEST(TableStructure, FieldsTakeTheCountAsOrderAndId)
{
    QVTableStructure table("roads");
    EXPECT_EQ(table.getType(), QVSystem::ObjectNone);
    // One field more than eight bits can number. The ASSERT stops at the first wrong index, before
    // GetField(256) is dereferenced below.
    for (int i = 0; i < 257; ++i)
        ASSERT_EQ(table.AddField(QVSystem::TypeByte, "b", QVSystem::GroupID, FieldDescription::Editable, true, 0), i);
    const FieldDescription* last = table.GetField(256);
    // Order and id keep the low eight bits of the count, and 256 & 0xFF is 0. The offset is not
    // cut: 256 earlier fields of one byte each give 256.
    EXPECT_EQ(last->getOrder(), 0);
    EXPECT_EQ(last->getID(), 0);
    EXPECT_EQ(last->getOffset(), 256);
    EXPECT_EQ(table.GetField(255)->getID(), 255);
    EXPECT_EQ(table.GetFieldsCount(), 257);

    // A String of size 0 stays 0 here, and one above 255 is refused.
    QVTableStructure t2;
    EXPECT_EQ(t2.AddField(QVSystem::TypeString, "s", QVSystem::GroupSemantic, FieldDescription::ReadOnly, false, 0), 0);
    EXPECT_EQ(t2.GetField(0)->getSize(), 0);
    EXPECT_EQ(t2.AddField(QVSystem::TypeString, "s", QVSystem::GroupSemantic, FieldDescription::ReadOnly, false, 256),
              -1);
}

TEST(TableStructure, ClonesAreDeepAndKeepIds)
{
    QVTableStructure table("t");
    table.putType(QVSystem::Cover);
    table.putRequested(true);
    table.AddField(QVSystem::TypeInt32, "a", QVSystem::GroupStyle, FieldDescription::ReadOnly, true, 0);
    // 42 is not the id AddField gives, so a clone that numbered its fields anew would fail below.
    table.GetField(0)->putID(42);
    QXTSID child;
    child.id2 = 7;
    EXPECT_EQ(table.AddChildrenID(child), 0);
    EXPECT_EQ(table.GetChildrenID(1), nullptr);

    QVTableStructure* clone = table.Clone();
    EXPECT_EQ(clone->GetCaption(), "t");
    EXPECT_EQ(clone->getType(), QVSystem::Cover);
    EXPECT_TRUE(clone->getRequested());
    EXPECT_EQ(clone->GetField(0)->getID(), 42);
    EXPECT_EQ(clone->GetField(0)->getGroup(), QVSystem::GroupStyle);
    EXPECT_TRUE(clone->GetField(0)->getQueries());
    EXPECT_EQ(clone->GetChildrenID(0)->id2, 7);
    EXPECT_NE(clone->GetField(0), table.GetField(0));
    delete clone;

    QVTableStructure assigned;
    assigned = table;
    EXPECT_EQ(assigned.GetFieldsCount(), 1);
    // A null source is refused and adds nothing, so the next clone gets index 1.
    EXPECT_EQ(assigned.AddFieldClone(nullptr), -1);
    // The second argument replaces the queries flag, true in the source; the id 42 is kept, so two
    // fields now share it.
    EXPECT_EQ(assigned.AddFieldClone(table.GetField(0), false), 1);
    EXPECT_FALSE(assigned.GetField(1)->getQueries());
    EXPECT_EQ(assigned.GetField(1)->getID(), 42);
    assigned.Clear();
    EXPECT_EQ(assigned.GetFieldsCount(), 0);
    EXPECT_EQ(assigned.GetChildrenCount(), 0);
    EXPECT_EQ(assigned.GetCaption(), "t");
}

TEST(ObjectTypeStructure, SizesAreNormalisedAndSubStructuresOwned)
{
    ObjectTypeBaseStructure* root = ObjectTypeBaseStructure::NewObjectTypeBaseStructure(QVSystem::Net);
    EXPECT_EQ(root->AddField(QVSystem::TypeString, "s", QVSystem::GroupSemantic, FieldDescription::Editable, false, 0),
              0);
    // Unlike in QVTableStructure, a String of size 0 becomes 255 here, and an Int32 takes 4 bytes
    // whatever size is passed.
    EXPECT_EQ(root->GetField(0)->getSize(), 255);
    root->AddField(QVSystem::TypeInt32, "i", QVSystem::GroupSemantic, FieldDescription::Editable, false, 99);
    EXPECT_EQ(root->GetField(1)->getSize(), 4);
    EXPECT_EQ(root->GetSubObjectCount(), 0);
    EXPECT_EQ(root->GetSubObjectStructure(0), nullptr);
    // The parent owns the node from here on; the test never deletes it.
    EXPECT_EQ(root->AddSubObjectStructure(new ObjectTypeBaseStructure(QVSystem::Node)), 0);
    EXPECT_EQ(root->AddSubObjectStructure(nullptr), -1);
    root->GetSubObjectStructure(0)->AddField(QVSystem::TypeByte, "b", QVSystem::GroupID, FieldDescription::Editable,
                                             false, 0);

    ObjectTypeBaseStructure copy(*root);
    EXPECT_EQ(copy.getType(), QVSystem::Net);
    EXPECT_EQ(copy.GetFieldsCount(), 2);
    ASSERT_EQ(copy.GetSubObjectCount(), 1);
    EXPECT_NE(copy.GetSubObjectStructure(0), root->GetSubObjectStructure(0));
    EXPECT_EQ(copy.GetSubObjectStructure(0)->GetFieldsCount(), 1);

    root->Clear();
    EXPECT_EQ(root->GetSubObjectCount(), 0);
    EXPECT_EQ(root->GetFieldsCount(), 0);
    EXPECT_EQ(copy.GetSubObjectCount(), 1);
    ObjectTypeBaseStructure::ReleaseObjectTypeBaseStructure(root);
    ObjectTypeBaseStructure::ReleaseObjectTypeBaseStructure(nullptr);
}
