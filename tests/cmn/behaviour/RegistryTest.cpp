// The data registry: objects shared by path, path segments, folders, entry
// names, requests queued before the start, listeners, drivers and watchers.
#include "BehaviourTestTypes.h"
#include "EngineFixture.h"

#include "cmn/behaviour/DataObjectValidator.h"
#include "cmn/behaviour/Driver.h"
#include "cmn/behaviour/ListenerList.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/ScriptInstance.h"

#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

using namespace YOM;
using namespace behaviourtest;

namespace {


// Returns the decimal text of a segment's hash. In the compact registry an entry's name and path
// are written in this form rather than as text.
std::string Hash(const char* segment)
{
    return std::to_string(static_cast<int>(HashSegment(segment, std::strlen(segment))));
}

// Reads the int value of a data object through the shared test helper.
int IntValueOf(const RegisteredDataObject* object)
{
    return behaviourtest::IntOf(object->Value());
}

// An owner whose update list updates its drivers.
class UpdateListOwner : public UpdateList {
public:
    // Forwards the step to the children of the list, so that the drivers attached with this owner
    // compute their watchers' values on each update.
    void Update(float step) override { UpdateChildren(step); }
};

class Registry : public EngineTest {
protected:
    // Creates the object at path, or shares an existing one there. Each call adds a reference that
    // the caller must give back with Release or ReleaseDataObject.
    RegisteredDataObject* Make(const char* path, std::uint32_t type = kInt)
    {
        RegisteredDataObject* object = nullptr;
        CreateDataObject(&object, type, path);
        return object;
    }
    // The root folder of the registry that the fixture started.
    RegistryFolder* Root() { return GetRegistry(); }
};

// Logs "<name>+<path>" when an entry is added and "<name>-<path>" when one is removed. Several
// listeners write into one vector, so the log also shows the order in which they were called.
class RecordingListener : public RegistryListener {
public:
    explicit RecordingListener(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void Added(RegistryEntry* entry) override { Record("+", entry); }
    void Removed(RegistryEntry* entry) override { Record("-", entry); }

private:
    void Record(const char* what, RegistryEntry* entry)
    {
        // GetPath writes into the caller's buffer and returns it, cutting the path to the buffer
        // size. 128 bytes holds every hashed path used here.
        char path[128];
        log_->push_back(name_ + what + entry->GetPath(path, sizeof(path)));
    }
    std::string name_;
    std::vector<std::string>* log_;
};

} // namespace

TEST_F(Registry, ObjectsAreSharedByPathAndTheirEmptyFoldersGoWithThem)
{
    RegisteredDataObject* first = Make("defaultgame/qorstadium/iceType");
    // The second request for the same path returns the same object and adds a second reference
    // rather than creating another object.
    RegisteredDataObject* second = Make("defaultgame/qorstadium/iceType");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->ReferenceCount(), 2);
    EXPECT_EQ(Root()->Find("defaultgame/qorstadium/iceType"), first);
    // Find looks the object up without adding a reference, so the count stays at 2.
    EXPECT_EQ(first->ReferenceCount(), 2);
    // This object keeps the defaultgame folder alive after its qorstadium subfolder is removed.
    RegisteredDataObject* neighbour = Make("defaultgame/volume");

    EXPECT_TRUE(ReleaseDataObject(first));
    EXPECT_TRUE(ReleaseDataObject(second));
    EXPECT_EQ(Root()->Find("defaultgame/qorstadium/iceType"), nullptr);
    // Releasing the last reference removed the object and its now-empty folder qorstadium. Their
    // parent defaultgame stays, because it still holds volume.
    EXPECT_EQ(Root()->FindFolder("defaultgame/qorstadium", false), nullptr);
    ASSERT_NE(Root()->FindFolder("defaultgame", false), nullptr);
    ReleaseDataObject(neighbour);
    EXPECT_EQ(Root()->FirstChild(), nullptr);
    EXPECT_EQ(GetRegistry(), Root()); // the root stays
    // After every release only the root entry is still allocated, and no data object is left.
    EXPECT_EQ(allocator_.Live("RegistryEntry"), 1);
    EXPECT_EQ(allocator_.Live("YOM::RegisteredDataObject"), 0);
}

TEST_F(Registry, PathsSplitAtSlashesIntoSegmentsOfAtMost31Characters)
{
    RegisteredDataObject* enable = Make("/player/enable");
    EXPECT_EQ(Root()->Find("player/enable"), enable);
    // Leading slashes and repeated slashes produce no empty segments, so both spellings reach the
    // same object.
    EXPECT_EQ(Root()->Find("//player//enable"), enable);
    // A folder and a data object may share a name.
    RegisteredDataObject* player = Make("player");
    EXPECT_NE(player, nullptr);
    EXPECT_EQ(Root()->Find("player"), player);
    EXPECT_NE(Root()->FindFolder("player", false), nullptr);
    // FindFolder fails when the last segment names a data object rather than a folder.
    EXPECT_EQ(Root()->FindFolder("player/enable", false), nullptr);

    const std::string name31(31, 'n');
    // Segments keep at most 31 characters. The extra characters are dropped on creation, and any
    // longer name that shares the first 31 characters finds the same object.
    RegisteredDataObject* cut = Make((name31 + "IGNORED").c_str());
    EXPECT_EQ(Root()->Find(name31.c_str()), cut);
    EXPECT_EQ(Root()->Find((name31 + "other").c_str()), cut);
    RegisteredDataObject* deep = Make((name31 + "/leaf").c_str());
    EXPECT_EQ(Root()->FindFolder(name31.c_str(), false)->Find("leaf"), deep);

    // A last segment names only data objects; a trailing '/' looks for the
    // empty name inside the folder.
    EXPECT_EQ(Root()->Find("player/"), nullptr);
    RegisteredDataObject* empty = Make("player/");
    EXPECT_EQ(Root()->Find("/player/"), empty);
    // The empty name hashes to 5381.
    EXPECT_EQ(empty->NameHash(), 5381u);
    for (RegisteredDataObject* object : {enable, player, cut, deep, empty}) object->Release();
}

TEST_F(Registry, FindFolderCreatesMissingFoldersOnRequest)
{
    // Without the create flag a missing folder is not made, and null comes back.
    EXPECT_EQ(Root()->FindFolder("a/b/c", false), nullptr);
    RegistryFolder* c = Root()->FindFolder("a/b/c", true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Root()->FindFolder("/a/b/c", false), c);
    RegisteredDataObject* value = c->Create(kInt, "value", 0, nullptr, nullptr);
    EXPECT_EQ(Root()->Find("a/b/c/value"), value);
    value->Release();
    // Releasing the only object removed c and then each folder above it as it became empty, up to
    // a.
    EXPECT_EQ(Root()->FindFolder("a", false), nullptr);
}

TEST_F(Registry, CompactEntriesNameThemselvesByHashIntoTheCallersBuffer)
{
    RegisteredDataObject* volume = Make("AUDIO/master volume");
    char first[32];
    char second[32];
    // GetName writes into the buffer it is given and returns that buffer's address.
    const char* a = volume->GetName(first, sizeof(first));
    const char* b = volume->Parent()->GetName(second, sizeof(second));
    EXPECT_EQ(a, first);
    EXPECT_EQ(std::string(a), Hash("master volume"));
    EXPECT_EQ(std::string(b), Hash("AUDIO"));
    char path[64];
    EXPECT_EQ(std::string(volume->GetPath(path, sizeof(path))), "/" + Hash("AUDIO") + "/" + Hash("master volume"));
    char tiny[6];
    // A 6-byte buffer holds five characters and the terminating zero, so the path is cut to "/"
    // and the first four characters of the hash.
    EXPECT_EQ(std::string(volume->GetPath(tiny, sizeof(tiny))), ("/" + Hash("AUDIO")).substr(0, 5));
    volume->Release();
}

TEST_F(Registry, NamedEntriesKeepTheirNames)
{
    // registryMode 0 selects the named registry, whose entries keep their text names. Restart
    // brings the engine up again with this configuration.
    EngineConfig config = DefaultConfig();
    config.registryMode = 0;
    Restart(config);
    RegisteredDataObject* volume = Make("AUDIO/master volume");
    char path[64];
    EXPECT_STREQ(volume->GetPath(path, sizeof(path)), "/AUDIO/master volume");
    volume->Release();
    char canonical[32];
    // CanonicalPath drops the leading slash and turns the backslash into a slash.
    EXPECT_STREQ(CanonicalPath("/AUDIO\\master volume", canonical, sizeof(canonical)), "AUDIO/master volume");
}

TEST_F(Registry, RequestsBeforeTheStartAreQueuedAndReplayed)
{
    // The buffer is static because the capture-free lambda can name it only that way. Queued
    // requests are kept in it until StartRegistry replays them.
    static std::uint8_t buffer[2048];
    SetRequestBufferProvider([](std::size_t* size) -> void* {
        *size = sizeof(buffer);
        return buffer;
    });
    // With the registry reset and not yet started, CreateDataObject queues each request instead of
    // creating the object.
    ResetRegistry();
    EXPECT_EQ(GetRegistry(), nullptr);
    // speed starts out non-null, so the check below shows that the queued create wrote null into
    // it. Both pointers are static because the replay writes into them later.
    static RegisteredDataObject* speed = reinterpret_cast<RegisteredDataObject*>(1);
    static RegisteredDataObject* again = nullptr;
    int initial = 42;
    const int low = 0, high = 100;
    // The arguments are flags 3, no external storage, the range low..high and the initial value
    // 42.
    CreateDataObject(&speed, kInt, "camera/speed", 3, nullptr, &low, &high, nullptr, &initial);
    CreateDataObject(&again, kInt, "camera/speed");
    EXPECT_EQ(speed, nullptr);
    initial = 7; // the queue keeps its own copy
    // Releasing the null pointer that the queued create handed back fails.
    EXPECT_FALSE(ReleaseDataObject(speed));

    // Starting in mode 1 builds the compact registry and replays both queued requests. The first
    // creates the object with value 42; the second shares it and fills again.
    ASSERT_TRUE(StartRegistry(1));
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(again, speed);
    EXPECT_EQ(IntValueOf(speed), 42);
    EXPECT_EQ(speed->Flags(), 3);
    // One reference comes from each of the two queued requests.
    EXPECT_EQ(speed->ReferenceCount(), 2);
    EXPECT_EQ(speed->Validator(), nullptr); // the compact registry keeps none
    ASSERT_TRUE(StartRegistry(0));          // started: nothing changes
    char name[16];
    EXPECT_EQ(std::string(speed->GetName(name, sizeof(name))), Hash("speed"));
    // Two releases, one for each replayed request.
    speed->Release();
    speed->Release();
    // The provider is cleared so that later resets do not queue into this buffer.
    SetRequestBufferProvider(nullptr);
}

using RegistryDeathTest = Registry;

// Sixteen float requests, each with a low and a high bound, do not fit in a 256-byte queue. The
// program stops with the matched message.
TEST_F(RegistryDeathTest, AFullPreStartQueueStopsTheProgram)
{
    EXPECT_DEATH(
        {
            dup2(2, 1); // fatal errors print on the console
            static std::uint8_t buffer[256];
            SetRequestBufferProvider([](std::size_t* size) -> void* {
                *size = sizeof(buffer);
                return buffer;
            });
            ResetRegistry();
            static RegisteredDataObject* out[16];
            const float value = 1;
            for (RegisteredDataObject*& slot : out) CreateDataObject(&slot, kFloat, "x", 0, nullptr, &value, &value);
        },
        "too many data objects requested before the start");
}

TEST_F(Registry, SetValueNotifiesListenersUnlessADriverHoldsTheValue)
{
    // Checks that each notification carries an int-typed value, keeps the last int it saw and
    // returns the number of calls so far.
    struct Counter : Listener {
        int OnNotify(void* argument) override
        {
            const auto* typed = static_cast<TypedValue*>(argument);
            EXPECT_EQ(typed->type, kInt);
            std::memcpy(&last, typed->value, sizeof(last));
            return ++calls;
        }
        int calls = 0;
        int last = 0;
    };
    RegisteredDataObject* object = Make("ai/level");
    ListenerList list;
    Counter counter;
    // The second argument is the value that the listener list files this listener under.
    ASSERT_TRUE(list.AddListener(&counter, 5));
    object->SetListeners(&list);
    const int five = 5;
    // SetValue copies the new value into the object and notifies the attached list with the type
    // and the new value.
    object->SetValue(&five);
    EXPECT_EQ(IntValueOf(object), 5);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(counter.last, 5);

    UpdateListOwner owner;
    // AttachDriver creates a driver on its first call. The second call on the same object returns
    // that driver rather than adding another.
    Driver* driver = object->AttachDriver(&owner);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(object->AttachDriver(&owner), driver);
    const int six = 6;
    // While a driver holds the value, SetValue neither writes it nor notifies: the value stays 5
    // and the listener still has one call.
    object->SetValue(&six);
    EXPECT_EQ(IntValueOf(object), 5);
    EXPECT_EQ(counter.calls, 1);
    object->SetListeners(nullptr);
    object->Release(); // destroys the driver too
    // Oldest is null because the driver's entry left the owner's update list when the release
    // destroyed it.
    EXPECT_EQ(owner.Oldest(), nullptr);
    EXPECT_EQ(allocator_.Live("Global"), 0);
    EXPECT_EQ(allocator_.Live("ExtraInfo"), 0);
}

namespace {

// Writes its own number into the value and logs its attach and detach.
class NumberWatcher : public Watcher {
public:
    NumberWatcher(int number, std::vector<std::string>* log) : number_(number), log_(log) {}
    void OnAttach() override { log_->push_back("attach " + std::to_string(number_)); }
    void OnDetach() override { log_->push_back("detach " + std::to_string(number_)); }
    // Overwrites the driven value with this watcher's number each time its driver computes it.
    void Compute(TypedValue* value, float) override { std::memcpy(value->value, &number_, sizeof(number_)); }

private:
    int number_;
    std::vector<std::string>* log_;
};

} // namespace

TEST_F(Registry, TheFirstWatcherByPriorityDrivesTheValue)
{
    std::vector<std::string> log;
    UpdateListOwner owner;
    RegisteredDataObject* object = Make("camera/fov");
    Driver* driver = object->AttachDriver(&owner);
    {
        NumberWatcher low(1, &log), equal(2, &log), later(3, &log), high(4, &log);
        low.SetPriority(1);
        equal.SetPriority(5);
        later.SetPriority(5);
        high.SetPriority(9);
        // Attaching logs "attach N" through OnAttach and takes a reference on the driven object.
        low.AttachWatcher(driver);
        equal.AttachWatcher(driver);
        later.AttachWatcher(driver); // equal priority: the later one goes first
        // The count of 4 is the creator's reference plus one for each of the three attached
        // watchers.
        EXPECT_EQ(object->ReferenceCount(), 4);
        owner.Update(1.0f / 60);
        // low has priority 1, and equal and later have 5. later was attached after equal, so it
        // goes first and its 3 is written.
        EXPECT_EQ(IntValueOf(object), 3);
        high.AttachWatcher(driver);
        owner.Update(1.0f / 60);
        // high has priority 9, above every other watcher, so it now drives the value.
        EXPECT_EQ(IntValueOf(object), 4);
        high.SetPriority(0); // detached and attached again behind the others
        owner.Update(1.0f / 60);
        EXPECT_EQ(IntValueOf(object), 3);
        // With high moved to the back, later is again the first watcher and the one that drives
        // the value.
        EXPECT_EQ(driver->FirstWatcher(), &later);
        // The creator lets go; the watchers keep the object alive.
        object->Release();
        // The object is still registered because the watchers' references keep it alive.
        EXPECT_EQ(Root()->Find("camera/fov"), object);
        log.clear();
        later.DetachWatcher();
        EXPECT_EQ(log, (std::vector<std::string>{"detach 3"}));
        // A detached watcher no longer has a driver.
        EXPECT_EQ(later.GetDriver(), nullptr);
        owner.Update(1.0f / 60);
        // With later gone, equal (priority 5) leads, so its 2 is written.
        EXPECT_EQ(IntValueOf(object), 2);
    } // destroying the watchers detaches them; the last reference goes with them
    // The last watcher's reference went when the block ended, which removed both the object and
    // its driver.
    EXPECT_EQ(Root()->Find("camera/fov"), nullptr);
    EXPECT_EQ(owner.Oldest(), nullptr);
}

TEST_F(Registry, EngineTeardownDetachesTheWatchersOfItsValues)
{
    std::vector<std::string> log;
    UpdateListOwner owner;
    NumberWatcher watcher(7, &log);
    // The test never releases the reference that Make returned. Shutting the engine down below
    // must detach the watcher by itself.
    watcher.AttachWatcher(Make("camera/fov")->AttachDriver(&owner));
    ScriptEngineShutdown();
    StopEngineCore();
    // Shutdown called OnDetach, so the watcher's destructor at the end of the test finds no driver
    // left to detach from.
    EXPECT_EQ(log, (std::vector<std::string>{"attach 7", "detach 7"}));
    EXPECT_EQ(watcher.GetDriver(), nullptr);
    EXPECT_EQ(owner.Oldest(), nullptr);
}

TEST_F(Registry, RegistryListenersHearOfObjectsBelowTheirFolder)
{
    std::vector<std::string> log;
    RegisteredDataObject* existing = Make("game/a/first");
    RecordingListener root("root", &log), game("game", &log), a("a", &log);
    AddRegistryListener(Root(), &root);
    AddRegistryListener(Root()->FindFolder("game", false), &game);
    AddRegistryListener(Root()->FindFolder("game/a", false), &a);
    const std::string first = "/" + Hash("game") + "/" + Hash("a") + "/" + Hash("first");
    // Adding a listener reports, as Added, the objects that already exist below its folder. Each
    // listener hears this when it is added, hence root, then game, then a.
    EXPECT_EQ(log, (std::vector<std::string>{"root+" + first, "game+" + first, "a+" + first}));

    log.clear();
    RegisteredDataObject* second = Make("game/a/second");
    const std::string path = "/" + Hash("game") + "/" + Hash("a") + "/" + Hash("second");
    // A new object is announced from its innermost folder outward, and its removal from the root
    // inward, as the next check shows.
    EXPECT_EQ(log, (std::vector<std::string>{"a+" + path, "game+" + path, "root+" + path}));
    log.clear();
    second->Release();
    EXPECT_EQ(log, (std::vector<std::string>{"root-" + path, "game-" + path, "a-" + path}));

    log.clear();
    RemoveRegistryListener(Root(), &root);
    // Removing a listener reports the existing objects below its folder to that listener alone, as
    // Removed.
    EXPECT_EQ(log, (std::vector<std::string>{"root-" + first}));
    RemoveRegistryListener(Root()->FindFolder("game/a", false), &a);
    RemoveRegistryListener(Root()->FindFolder("game", false), &game);
    log.clear();
    existing->Release();
    // With every listener removed, releasing the object logs nothing.
    EXPECT_TRUE(log.empty());
}

TEST_F(Registry, ListenerListsNotifyNewestFirstFromAFixedNodeList)
{
    EngineConfig config = DefaultConfig();
    // With listenerNodes set to 2, the shared node pool that every listener list draws from has
    // two nodes.
    config.listenerNodes = 2;
    Restart(config);
    struct Numbered : Listener {
        explicit Numbered(int number, std::vector<int>* log) : n(number), order(log) {}
        int OnNotify(void*) override
        {
            order->push_back(n);
            return n;
        }
        int n;
        std::vector<int>* order;
    };
    std::vector<int> order;
    Numbered one(1, &order), two(2, &order), three(3, &order);
    ListenerList list;
    EXPECT_TRUE(list.AddListener(&one, 10));
    EXPECT_TRUE(list.AddListener(&two, 20));
    // The third add fails because both nodes are in use, and the failure is printed.
    EXPECT_FALSE(list.AddListener(&three, 30));
    EXPECT_NE(TakePrinted().find("no free listener node"), std::string::npos);
    EXPECT_EQ(list.Notify(nullptr), 1);
    // The newer listener is called first, so 2 comes before 1.
    EXPECT_EQ(order, (std::vector<int>{2, 1}));

    // A list is itself a listener, so lists chain.
    ListenerList outer;
    // RemoveByValue returns the listener filed under that value, or null when the list has no such
    // entry.
    EXPECT_EQ(outer.RemoveByValue(20), nullptr);
    EXPECT_EQ(list.RemoveByValue(20), &two);
    // Removing two freed a node, and list itself takes that node inside outer.
    EXPECT_TRUE(outer.AddListener(&list, 0));
    order.clear();
    outer.Notify(nullptr);
    // Notifying outer notifies list, which now holds only one.
    EXPECT_EQ(order, (std::vector<int>{1}));
    outer.Clear();
    list.RemoveListener(&one);
    // Clear and RemoveListener give both nodes back, so the last two adds succeed.
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.AddListener(&three, 30));
    EXPECT_TRUE(outer.AddListener(&two, 20));
}

TEST_F(Registry, OnlyAnObjectThatOwnsItsValueTakesNewStorage)
{
    RegisteredDataObject* owned = Make("owned");
    // An object made without external storage owns its value.
    EXPECT_TRUE(owned->OwnsValue());
    static int external = 11;
    // SetStorage on an owning object moves the value to the given storage and gives up ownership.
    owned->SetStorage(&external);
    EXPECT_FALSE(owned->OwnsValue());
    EXPECT_EQ(owned->Value(), &external);
    static int other = 12;
    // A second SetStorage is ignored because the object no longer owns its value.
    owned->SetStorage(&other);
    EXPECT_EQ(owned->Value(), &external);

    RegisteredDataObject* outside = nullptr;
    // Storage given at creation leaves the object without ownership, and it reads the existing 12
    // from that storage.
    CreateDataObject(&outside, kInt, "outside", 0, &other);
    EXPECT_FALSE(outside->OwnsValue());
    EXPECT_EQ(IntValueOf(outside), 12);
    owned->Release();
    outside->Release();
    EXPECT_EQ(allocator_.Live("YOM::RegisteredDataObject"), 0);
}

TEST_F(Registry, TheNamedRegistryValidatesByRange)
{
    EngineConfig config = DefaultConfig();
    config.registryMode = 0;
    Restart(config);

    struct Case {
        std::uint32_t type;
        std::vector<std::uint8_t> low, high, value;
        bool valid;
    };
    // Copies any value into a byte vector of its own size, giving the low, high and value
    // arguments as raw bytes.
    auto bytes = [](auto v) {
        std::vector<std::uint8_t> b(sizeof(v));
        std::memcpy(b.data(), &v, sizeof(v));
        return b;
    };
    // The int cases show that both ends of a range are accepted. The colour cases vary only their
    // second byte, which must lie in 10..20. The kString4 case is expected to be invalid.
    const Case cases[] = {
        {kInt, bytes(-5), bytes(5), bytes(-5), true},
        {kInt, bytes(-5), bytes(5), bytes(5), true},
        {kInt, bytes(-5), bytes(5), bytes(6), false},
        {kFloat, bytes(0.0f), bytes(1.0f), bytes(0.5f), true},
        {kFloat, bytes(0.0f), bytes(1.0f), bytes(-0.5f), false},
        {kColour, {0, 10, 0, 0}, {255, 20, 255, 255}, {7, 15, 1, 2}, true},
        {kColour, {0, 10, 0, 0}, {255, 20, 255, 255}, {7, 25, 1, 2}, false},
        {kString4, {0, 0, 0, 0}, {9, 9, 9, 9}, {1, 1, 1, 1}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // Each case gets its own path, so no object is shared between cases.
        const std::string path = "range/" + std::to_string(n++);
        RegisteredDataObject* object = nullptr;
        CreateDataObject(&object, c.type, path.c_str(), 0, nullptr, c.low.data(), c.high.data(), nullptr,
                         c.value.data());
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->Validator(), nullptr);
        // A validator built from a range never reports that it accepts every value.
        EXPECT_FALSE(object->Validator()->AcceptsAll());
        EXPECT_EQ(object->IsValid(), c.valid);
        object->Release();
    }
    // Releasing each object also freed its validator and the block allocated for its low bound.
    EXPECT_EQ(allocator_.Live("DataObjectValidator"), 0);
    EXPECT_EQ(allocator_.Live("validatormin"), 0);
}
