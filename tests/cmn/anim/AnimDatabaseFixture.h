// A started behaviour engine and the animation allocator over guarded low
// memory for each test of the animation database, with record classes of
// the tests' own. Every block must be given back, and every process-wide
// table of the animation runtime is restored afterwards.
#pragma once

#include "cmn/anim/AnimManager.h"
#include "cmn/anim/Database.h"
#include "cmn/anim/Handle.h"
#include "cmn/anim/Record.h"
#include "cmn/anim/RecordRegistry.h"
#include "cmn/anim/Stream.h"
#include "cmn/anim/VariableContext.h"
#include "cmn/behaviour/Engine.h"
#include "cmn/core/Print.h"
#include "support/AnimDatabaseWriter.h"
#include "support/GuardedVorAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A record class of the tests: its records take kind, sub-kind and class
// name from it. The body is an int32 value and a handle list; a negative
// value stops the body there, as a body of an unknown type does.
class ProbeClass final : public Dravo::RecordClass {
public:
    ProbeClass(const char* key, int kind, int subkind, const char* className)
        : key_(key), kind_(kind), subkind_(subkind), className_(className)
    {
    }
    const char* GetName() const override { return key_; }
    int GetKind() const override { return kind_; }
    Dravo::Record* Create(const char* recordName, std::uint32_t id, Dravo::Handle* headerHandle,
                          Dravo::Database* database) const override;

    int RecordKind() const { return kind_; }
    int Subkind() const { return subkind_; }
    const char* ClassName() const { return className_; }

private:
    const char* key_;
    int kind_;
    int subkind_;
    const char* className_;
};

class ProbeRecord final : public Dravo::Record {
public:
    ProbeRecord(const ProbeClass* recordClass, const char* recordName, std::uint32_t id, Dravo::Handle* headerHandle,
                Dravo::Database* database)
        : Record(recordName, id, headerHandle, static_cast<std::int16_t>(recordClass->RecordKind()), database),
          class_(recordClass), header(headerHandle), name(recordName)
    {
    }
    const char* GetClassName() const override { return class_->ClassName(); }
    int GetSubkind() const override { return class_->Subkind(); }
    bool Read(Dravo::DataStream& stream, Dravo::Database& database) override
    {
        if (stream.ReadInt32(&value) != 4 || value < 0) return false;
        return Dravo::ReadHandleList(references, stream, database);
    }

    const ProbeClass* class_;
    Dravo::Handle* header;
    std::string name;
    std::int32_t value = 0;
    Dravo::HandleList references;
};

inline Dravo::Record* ProbeClass::Create(const char* recordName, std::uint32_t id, Dravo::Handle* headerHandle,
                                         Dravo::Database* database) const
{
    return new ProbeRecord(this, recordName, id, headerHandle, database);
}

// The body of a probe record.
inline animdb::Body ProbeBody(std::int32_t value, const std::vector<std::uint32_t>& references = {})
{
    return animdb::Body().Int32(value).HandleList(references);
}

class AnimDatabaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        YOM::EngineConfig config;
        config.registryMode = 1;
        config.print = [](const char*) {};
        ASSERT_TRUE(YOM::StartEngineCore(config));
        // The tests refuse many files on purpose.
        printing_ = IsPrintChannelEnabled(kPrintChZkglAnim);
        EnablePrintChannel(kPrintChZkglAnim, false);
        previousAllocator_ = SetAnimAllocator(&allocator_);
        ASSERT_TRUE(database_.Initialise(&context_));
    }
    void TearDown() override
    {
        database_.Clear();
        GetAnimManager()->Shutdown();
        context_.ReleaseVariables();
        Dravo::ClearGlobalClasses();
        SetAnimAllocator(previousAllocator_);
        YOM::StopEngineCore();
        EnablePrintChannel(kPrintChZkglAnim, printing_);
        EXPECT_EQ(allocator_.Live(), 0) << "animation memory left allocated";
    }

    // The test classes: "State" (kind 11), "Conductor" and "Animation" nodes
    // (kind 1, sub-kinds 4 and 3), "Event" (kind 5) and "TrackRecord" (kind
    // 1, sub-kind 21, class name "Track").
    void RegisterProbeClasses(Dravo::Database& database)
    {
        for (const ProbeClass* probe : {&state_, &conductor_, &animation_, &event_, &track_})
            database.RegisterClass(probe);
    }

    bool Load(const animdb::Bytes& image)
    {
        return database_.LoadFile(image.data(), static_cast<std::uint32_t>(image.size()));
    }

    template <typename R = ProbeRecord>
    R* RecordOf(std::uint32_t id) const
    {
        return static_cast<R*>(database_.FindRecordById(id));
    }

    GuardedVorAllocator allocator_;
    VorAllocator* previousAllocator_ = nullptr;
    bool printing_ = true;
    Dravo::VariableContext context_;
    Dravo::Database database_;
    const ProbeClass state_{"State", 11, 0, "State"};
    const ProbeClass conductor_{"Conductor", 1, 4, "Conductor"};
    const ProbeClass animation_{"Animation", 1, 3, "Animation"};
    const ProbeClass event_{"Event", 5, 0, "Event"};
    const ProbeClass track_{"TrackRecord", 1, 21, "Track"};
};
