// The search of an animation record's event list for the first event of a
// type at or after a time.
#include "cmn/ai/lists/ListSearches.h"
#include "cmn/anim/AnimGraphFixture.h"
#include "cmn/anim/AnimNode.h"
#include "cmn/anim/Event.h"

namespace {

class ListSearchesTest : public AnimGraphTest {
protected:
    void SetUp() override
    {
        AnimGraphTest::SetUp();
        // The list in time order; the animation record 11 among the events is
        // no event.
        LoadGraph(Graph()
                      .Add({"Event", 20, animdb::EventBody(0.1f, animdb::kIntType)})
                      .Add({"Event", 21, animdb::EventBody(0.3f, animdb::kFloatType)})
                      .Add({"Event", 22, animdb::EventBody(0.5f, animdb::kIntType)})
                      .Add({"Event", 23, animdb::EventBody(0.7f, animdb::kFloatType)})
                      .Add({"Animation", 11, animdb::AnimationBody(0)})
                      .Add({"Animation", 10, animdb::AnimationBody(0, 0, 1, 1, {20, 11, 21, 22, 23})}));
    }
    std::uint32_t Found(std::uint32_t key, float threshold)
    {
        const Dravo::Event* event =
            FindEntryByKeyAboveThreshold(Dravo::AnimNode::Of(HandleOf(10))->GetEvents(), key, threshold);
        return event ? event->GetId() : 0;
    }
};

}  // namespace

TEST_F(ListSearchesTest, TheFirstEventOfTheTypeFromTheThresholdOn)
{
    EXPECT_EQ(Found(animdb::kIntType, 0.0f), 20u);
    EXPECT_EQ(Found(animdb::kIntType, 0.2f), 22u);
    EXPECT_EQ(Found(animdb::kFloatType, 0.3f), 21u);  // at the threshold counts
    EXPECT_EQ(Found(animdb::kIntType, 0.6f), 0u);     // only the other type is left
    EXPECT_EQ(Found(animdb::kFloatType, 0.8f), 0u);   // no event that late
    EXPECT_EQ(Found(animdb::kBoolType, 0.0f), 0u);
}
