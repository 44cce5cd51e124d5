#pragma once

#include "glimpse/core/StreamBuffer.h"

#include <gtest/gtest.h>

// A fixture for tests of the capture pipeline: a test that leaves a record
// holder or a record block alive fails.
class RecordLeakCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(CStreamBuffer::LiveHolders(), 0) << "an earlier test leaked a holder";
        ASSERT_EQ(CStreamBuffer::LiveRecords(), 0) << "an earlier test leaked a record";
    }

    void TearDown() override
    {
        EXPECT_EQ(CStreamBuffer::LiveHolders(), 0) << "a record holder is still alive";
        EXPECT_EQ(CStreamBuffer::LiveRecords(), 0) << "a record is still alive";
    }
};
