// The map consistency check that editing tests run after every operation:
// every reference of the map leads to a record, the counts match the
// arrays, the marked lists hold distinct numbers of existing objects, and
// the clipboard's references stay inside the clipboard.
#ifndef BRACKWEN_TEST_CONSISTENCY_H
#define BRACKWEN_TEST_CONSISTENCY_H

#include <gtest/gtest.h>

#include <string>

// "" when the map is consistent, else the first fault found, in words
// ("line 12: vertex 40 is not below max_vertex 39").
std::string map_consistency_fault();

// Every map array as bytes, with the counts that go with them and
// max_vertex: equal strings mean an unchanged map.
std::string map_bytes();

// Fails the test (and carries on) with the fault when the map is not
// consistent.
#define EXPECT_MAP_CONSISTENT() EXPECT_EQ(map_consistency_fault(), "") << "the map is inconsistent"
// The same, ending the test.
#define ASSERT_MAP_CONSISTENT() ASSERT_EQ(map_consistency_fault(), "") << "the map is inconsistent"

#endif
