// Loading, checking, linking and unloading of script packages. A package is
// a word not read, a 32-bit module count, then per module a 32-bit record
// length (the length word included) and the module image.
#include "cmn/behaviour/ScriptPackage.h"

#include "cmn/behaviour/ImageRegions.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/ScriptInstance.h"
#include "cmn/behaviour/ScriptRecords.h"
#include "cmn/behaviour/TypeLibrary.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace YOM {
namespace {

// A data-object reference whose second word is zero is read as this many bytes; a nonzero second
// word instead takes the size of the type stored in the referenced data record's first word.
constexpr std::uint32_t kPointerSize = 4; // the value of a data-object reference of sub-index 0

// One module record of the package: the image starts just past the record's length word, so size
// is the record length minus 4.
struct PackageModule {
    std::uint8_t* image;
    std::size_t size;
};

// False when a module record does not lie inside the package.
bool SplitPackage(std::uint8_t* package, std::size_t size, std::vector<PackageModule>* modules)
{
    // The skipped word and the count word fill the first 8 bytes.
    if (size < 8) return false;
    const std::uint32_t count = LoadLE32(package + 4);
    std::uint64_t position = 8;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Position never passes size, because each length is checked against the bytes left, so
        // this subtraction cannot wrap; it refuses a record whose length word would run past the
        // end.
        if (size - position < 4) return false;
        const std::uint64_t length = LoadLE32(package + position);
        // A length under 4 could not hold its own length word. Example: a 20-byte package with
        // count 1 and a length of 12 at offset 8 yields an 8-byte image at offset 12 and ends at
        // position 20.
        if (length < 4 || length > size - position) return false;
        modules->push_back({package + position + 4, static_cast<std::size_t>(length - 4)});
        // Bytes after the last counted record are not examined.
        position += length;
    }
    return true;
}

// The checks of one script, made before anything of it is linked. Offsets
// are counted from the module start.
class ScriptCheck {
public:
    // script is the record's offset in the module; regions collects every claimed span of the
    // module so that overlaps can be refused after all scripts are checked.
    ScriptCheck(std::uint8_t* module, std::uint64_t script, TypeLibrary library, ImageRegions* regions)
        : module_(module), script_(script), library_(library), regions_(regions)
    {
    }

    // The order matters: nodes and calls must be resolved before any reference is checked, since
    // CheckRef reads nodeClasses_ and functions_, and constants are claimed last because their
    // sizes are only known once every reference has been seen.
    YomResult Run()
    {
        const std::uint8_t* s = module_ + script_;
        length_ = LoadLE32(s);
        if (length_ < ScriptRecord::kFixedSize) return kYomErrBadImage;
        const std::uint32_t classId = LoadLE32(s + 4);
        class_ = FindBehaviourRecord(classId);
        // The script's class must exist and belong to the library of the module being loaded.
        if (!class_ || LibraryTable::GetLibraryOfType(classId) != library_) return kYomErrUnresolved;
        // Past the fixed header lie one 8-byte connection per activation input, one 8-byte
        // reference per value output, then four tables of 4-byte offsets (nodes, calls, constants,
        // data references). Example: 2 inputs, 1 output, 3 nodes, 1 constant gives 24 + 16 = 40,
        // so 112 bytes are claimed.
        const std::uint64_t tables = 8 * (std::uint64_t{static_cast<std::uint32_t>(class_.ActivationInputs())} + class_.ValueOutputs()) +
                                     4 * (std::uint64_t{LoadLE32(s + 28)} + LoadLE32(s + 32) + LoadLE32(s + 36) + LoadLE32(s + 40));
        if (!Claim(0, ScriptRecord::kFixedSize + tables)) return kYomErrBadImage;
        std::uint64_t entry = ScriptRecord::kFixedSize + 8 * (std::uint64_t{static_cast<std::uint32_t>(class_.ActivationInputs())} + class_.ValueOutputs());
        // The four tables follow one another, so the shared cursor carries over between calls.
        Entries(&entry, LoadLE32(s + 28), &nodes_);
        Entries(&entry, LoadLE32(s + 32), &calls_);
        Entries(&entry, LoadLE32(s + 36), &constants_);
        Entries(&entry, LoadLE32(s + 40), &dataRefs_);
        YomResult result = kYomOk;
        if ((result = CheckNodes()) != kYomOk) return result;
        if ((result = CheckCalls()) != kYomOk) return result;
        // Data records have a fixed size, so they are claimed here without any per-reference
        // sizing.
        for (const std::uint64_t data : dataRefs_) {
            if (!Claim(data, DataRefRecord::kSize)) return kYomErrBadImage;
        }
        // The connections and references of the script itself.
        for (int pin = 0; pin < class_.ActivationInputs(); ++pin) {
            if (!CheckConnection(ScriptRecord::kFixedSize + 8 * pin)) return kYomErrBadImage;
        }
        const std::uint64_t outputs = ScriptRecord::kFixedSize + 8 * std::uint64_t{static_cast<std::uint32_t>(class_.ActivationInputs())};
        for (int o = 0; o < class_.ValueOutputs(); ++o) {
            if (!CheckRef(outputs + 8 * o, class_.OutputType(o))) return kYomErrBadImage;
        }
        if (!CheckNodeLinks() || !CheckCallLinks() || !CallsAcyclic()) return kYomErrBadImage;
        constantSizes_.resize(constants_.size());
        for (std::size_t k = 0; k < constants_.size(); ++k) {
            // A constant is claimed as its 20-byte header plus the largest value any reference
            // reads from it; a constant never referenced claims only its header.
            if (!Claim(constants_[k], ScriptRecord::kConstantHeader + constantSizes_[k])) return kYomErrBadImage;
        }
        return kYomOk;
    }

    // The top 8 bits of the class id pick the script's slot in its library's script table.
    std::uint32_t Index() const { return LoadLE32(module_ + script_ + 4) >> 24; }

private:
    // A region of the script record, which must lie inside the record too.
    bool Claim(std::uint64_t offset, std::uint64_t length)
    {
        // Checking offset first keeps length_ - offset from wrapping; the span is also recorded in
        // the module's regions, which must end up disjoint.
        return offset <= length_ && length <= length_ - offset && regions_->Claim(script_ + offset, length);
    }

    // The entry tables lie in the claimed header region.
    void Entries(std::uint64_t* entry, std::uint32_t count, std::vector<std::uint64_t>* offsets)
    {
        for (std::uint32_t i = 0; i < count; ++i, *entry += 4) offsets->push_back(LoadLE32(module_ + script_ + *entry));
    }

    const std::uint8_t* At(std::uint64_t offset) const { return module_ + script_ + offset; }

    // Each node record must first hold its 44 fixed bytes, since bytes 25 to 27 are read to size
    // the rest.
    YomResult CheckNodes()
    {
        for (const std::uint64_t node : nodes_) {
            if (node > length_ || length_ - node < NodeRecord::kFixedSize) return kYomErrBadImage;
            const BehaviourRecord nodeClass = FindBehaviourRecord(LoadLE32(At(node) + 4));
            if (!nodeClass) return kYomErrUnresolved;
            nodeClasses_.push_back(nodeClass);
            const std::uint8_t* n = At(node);
            // Input references: the class's value inputs, then one per extra
            // word (the node's extra value inputs).
            const std::uint64_t size = NodeRecord::kFixedSize + 4 * (std::uint64_t{n[26]} + n[27]) +
                                       8 * (std::uint64_t{static_cast<std::uint32_t>(nodeClass.ActivationOutputs())} + n[25]) +
                                       8 * (std::uint64_t{static_cast<std::uint32_t>(nodeClass.ValueInputs())} + n[26]);
            if (!Claim(node, size)) return kYomErrBadImage;
        }
        return kYomOk;
    }

    YomResult CheckCalls()
    {
        for (const std::uint64_t call : calls_) {
            // The 36 fixed bytes must fit before the extra count at offset 24 is read.
            if (call > length_ || length_ - call < CallRecord::kFixedSize) return kYomErrBadImage;
            const FunctionRecord function = FindFunctionRecord(LoadLE32(At(call) + 4));
            if (!function) return kYomErrUnresolved;
            functions_.push_back(function);
            const std::uint64_t extras = LoadLE32(At(call) + 24);
            // After the fixed part come one 4-byte type per extra argument, then one 8-byte
            // reference per parameter and per extra argument.
            const std::uint64_t size = CallRecord::kFixedSize + 4 * extras +
                                       8 * (std::uint64_t{static_cast<std::uint32_t>(function.ParameterCount())} + extras);
            if (!Claim(call, size)) return kYomErrBadImage;
        }
        return kYomOk;
    }

    // The class's value outputs plus the node's extra value outputs counted in byte 27.
    int NodeOutputs(std::size_t node) const { return nodeClasses_[node].ValueOutputs() + At(nodes_[node])[27]; }

    std::uint32_t NodeOutputType(std::size_t node, int output) const
    {
        const int fixed = nodeClasses_[node].ValueOutputs();
        if (output < fixed) return nodeClasses_[node].OutputType(output);
        // Extra output types follow the node's extra input types, which is why byte 26 is skipped
        // first.
        return LoadLE32(At(nodes_[node]) + NodeRecord::kFixedSize + 4 * (At(nodes_[node])[26] + output - fixed));
    }

    bool CheckConnection(std::uint64_t offset) const
    {
        const Link8 link = Link8::At(At(offset));
        switch (link.kind) {
        // Only the index of the target is bounded here; kinds outside the three known ones are
        // accepted unchecked.
        case kConnectNode: return static_cast<std::size_t>(link.a) < nodes_.size();
        case kConnectFireOutput: return link.a < class_.ActivationOutputs();
        case kConnectSetOutput: return link.a < class_.ValueOutputs();
        default: return true;
        }
    }

    // A reference read as a value of `type`: it must name something that
    // exists and is at least that large.
    bool CheckRef(std::uint64_t offset, std::uint32_t type)
    {
        const Link8 ref = Link8::At(At(offset));
        const int size = ValueSizeOf(type);
        const std::size_t index = static_cast<std::size_t>(ref.a);
        switch (ref.kind) {
        case kRefNodeOutput:
            // The source must exist and its type must be at least as large as the value read from
            // it.
            return index < nodes_.size() && ref.b < NodeOutputs(index) && ValueSizeOf(NodeOutputType(index, ref.b)) >= size;
        case kRefCall: return index < calls_.size() && ValueSizeOf(functions_[index].ResultType()) >= size;
        case kRefGraphInput: return ref.a < class_.ValueInputs() && ValueSizeOf(class_.InputType(ref.a)) >= size;
        case kRefConstant:
            if (index >= constants_.size()) return false;
            // References to constants are checked before Run sizes the vector, so it is grown here
            // on first use.
            constantSizes_.resize(constants_.size());
            constantSizes_[index] = std::max<std::uint64_t>(constantSizes_[index], size);
            return true;
        case kRefData:
            return index < dataRefs_.size() &&
                   static_cast<std::uint32_t>(ref.b ? ValueSizeOf(LoadLE32(At(dataRefs_[index]))) : kPointerSize) >=
                       static_cast<std::uint32_t>(size);
        // A zero reference and unknown kinds are accepted unchecked.
        default: return true;
        }
    }

    bool CheckNodeLinks()
    {
        for (std::size_t n = 0; n < nodes_.size(); ++n) {
            const std::uint8_t* node = At(nodes_[n]);
            // Connections start after the node's extra input and extra output type words.
            const std::uint64_t connections = nodes_[n] + NodeRecord::kFixedSize + 4 * (std::uint64_t{node[26]} + node[27]);
            const int outputs = nodeClasses_[n].ActivationOutputs() + node[25];
            for (int o = 0; o < outputs; ++o) {
                if (!CheckConnection(connections + 8 * o)) return false;
            }
            const std::uint64_t inputs = connections + 8 * std::uint64_t{static_cast<std::uint32_t>(outputs)};
            const int fixed = nodeClasses_[n].ValueInputs();
            // Inputs past the class's fixed ones take their type from the node's extra words.
            for (int i = 0; i < fixed + node[26]; ++i) {
                const std::uint32_t type = i < fixed ? nodeClasses_[n].InputType(i)
                                                     : LoadLE32(node + NodeRecord::kFixedSize + 4 * (i - fixed));
                if (!CheckRef(inputs + 8 * i, type)) return false;
            }
        }
        return true;
    }

    bool CheckCallLinks()
    {
        for (std::size_t c = 0; c < calls_.size(); ++c) {
            const std::uint32_t extras = LoadLE32(At(calls_[c]) + 24);
            const int parameters = functions_[c].ParameterCount();
            const std::uint64_t refs = calls_[c] + CallRecord::kFixedSize + 4 * std::uint64_t{extras};
            // Counted in 64 bits so that a large extra count cannot wrap the bound.
            for (std::uint64_t a = 0; a < parameters + std::uint64_t{extras}; ++a) {
                const std::uint32_t type = a < static_cast<std::uint64_t>(parameters)
                                               ? functions_[c].ParameterType(static_cast<int>(a))
                                               : LoadLE32(At(calls_[c]) + CallRecord::kFixedSize + 4 * (a - parameters));
                if (!CheckRef(refs + 8 * a, type)) return false;
            }
        }
        return true;
    }

    // Evaluating a call evaluates the calls its arguments name: they must not
    // lead back to it.
    bool CallsAcyclic() const
    {
        // Depth-first search with an explicit stack; each entry holds a call and the next argument
        // to visit, so deep call chains use heap memory rather than recursion.
        std::vector<std::uint8_t> state(calls_.size(), 0); // 0 new, 1 on the path, 2 done
        std::vector<std::pair<std::size_t, std::uint64_t>> stack;
        for (std::size_t start = 0; start < calls_.size(); ++start) {
            if (state[start]) continue;
            stack.push_back({start, 0});
            state[start] = 1;
            while (!stack.empty()) {
                auto& [call, next] = stack.back();
                const std::uint32_t extras = LoadLE32(At(calls_[call]) + 24);
                const std::uint64_t count = functions_[call].ParameterCount() + std::uint64_t{extras};
                // All arguments visited: the call is finished and no path through it can close a
                // cycle.
                if (next == count) {
                    state[call] = 2;
                    stack.pop_back();
                    continue;
                }
                const Link8 ref = Link8::At(At(calls_[call] + CallRecord::kFixedSize + 4 * std::uint64_t{extras} + 8 * next++));
                if (ref.kind != kRefCall) continue;
                const std::size_t target = static_cast<std::size_t>(ref.a);
                // The target is still on the current path, so evaluating it would lead back to
                // itself. Example: call 0 naming call 1 and call 1 naming call 0 fails here.
                if (state[target] == 1) return false;
                if (state[target] == 0) {
                    state[target] = 1;
                    stack.push_back({target, 0});
                }
            }
        }
        return true;
    }

    std::uint8_t* module_;
    std::uint64_t script_;
    TypeLibrary library_;
    ImageRegions* regions_;
    std::uint64_t length_ = 0;
    BehaviourRecord class_;
    std::vector<std::uint64_t> nodes_, calls_, constants_, dataRefs_;
    std::vector<BehaviourRecord> nodeClasses_;
    std::vector<FunctionRecord> functions_;
    std::vector<std::uint64_t> constantSizes_;
};

// Writes the script's pointers, creates its data objects and stores it in
// its library's script table.
void LinkScript(ScriptRecord script, TypeLibrary library)
{
    std::uint8_t* s = script.Bytes();
    const BehaviourRecord cls = FindBehaviourRecord(script.ClassId());
    // Linking overwrites ids and offsets in place with pointers, which is why the package must
    // stay writable.
    StorePtr(s + 8, cls.Bytes());
    std::uint8_t* cursor = s + ScriptRecord::kFixedSize;
    // The header now records where each table starts: the input connections, the output
    // references, then one entry-table pointer per kind at 56, 60, 64 and 68.
    StorePtr(s + 48, cursor);
    cursor += 8 * cls.ActivationInputs();
    StorePtr(s + 52, cursor);
    cursor += 8 * cls.ValueOutputs();
    const int counts[4] = {script.NodeCount(), script.CallCount(), script.ConstantCount(), script.DataRefCount()};
    for (int t = 0; t < 4; ++t) {
        StorePtr(s + 56 + 4 * t, cursor);
        // Each entry's offset, counted from the script start, is replaced by the address it names.
        for (int i = 0; i < counts[t]; ++i, cursor += 4) StorePtr(cursor, s + LoadLE32(cursor));
    }
    for (int n = 0; n < script.NodeCount(); ++n) {
        std::uint8_t* node = script.Node(n).Bytes();
        const BehaviourRecord nodeClass = FindBehaviourRecord(LoadLE32(node + 4));
        // Node fields: 36 points to the extra input types, 40 to the extra output types, 28 to the
        // connections and 32 to the input references, matching the layout checked in CheckNodes.
        StorePtr(node, nodeClass.Bytes());
        std::uint8_t* at = node + NodeRecord::kFixedSize;
        StorePtr(node + 36, at);
        at += 4 * node[26];
        StorePtr(node + 40, at);
        at += 4 * node[27];
        StorePtr(node + 28, at);
        at += 8 * (nodeClass.ActivationOutputs() + node[25]);
        StorePtr(node + 32, at);
    }
    for (int c = 0; c < script.CallCount(); ++c) {
        std::uint8_t* call = script.Call(c).Bytes();
        StorePtr(call, FindFunctionRecord(LoadLE32(call + 4)).Bytes());
        // Field 32 points to the extra argument types, field 28 to the argument references after
        // them.
        StorePtr(call + 32, call + CallRecord::kFixedSize);
        StorePtr(call + 28, call + CallRecord::kFixedSize + 4 * LoadLE32(call + 24));
    }
    for (int d = 0; d < script.DataRefCount(); ++d) {
        const DataRefRecord data = script.DataRef(d);
        char path[DataRefRecord::kPathSize + 1];
        // The 64-byte path field need not be terminated, so at most 64 bytes are copied into a
        // buffer with room for a terminator.
        const std::size_t length = strnlen(data.Path(), DataRefRecord::kPathSize);
        std::memcpy(path, data.Path(), length);
        path[length] = 0;
        data.SetObject(GetRegistry()->Create(data.Type(), path, 0, nullptr, nullptr));
    }
    // Stored last: a nonzero instance size is what marks the script as linked to
    // ReleaseScriptData.
    StoreLE32(s + 44, static_cast<std::uint32_t>(ScriptInstance::SizeFor(script)));
    // The slot named by the class id's top 8 bits; the offset stored there was already read when
    // scripts were located, and indices were checked to be distinct.
    StorePtr(library.ScriptTable() + 4 * (script.ClassId() >> 24), s);
}

void ReleaseScriptData(TypeLibrary library)
{
    for (int i = 0; i < library.ScriptCount(); ++i) {
        const ScriptRecord script(library.Script(i));
        // Unlinked scripts have no data objects to release.
        if (!script.InstanceSize()) continue;
        for (int d = 0; d < script.DataRefCount(); ++d) {
            ReleaseDataObject(script.DataRef(d).Object());
            // Cleared so the slot does not keep a released object.
            script.DataRef(d).SetObject(nullptr);
        }
    }
}

void UnregisterAll(const std::vector<PackageModule>& modules, std::size_t count)
{
    // Only the first count modules are unregistered, which lets a failed registration undo exactly
    // those registered before it.
    for (std::size_t i = 0; i < count; ++i) LibraryTable::UnregisterModule(modules[i].image);
}

} // namespace

YomResult LoadScriptPackage(std::uint8_t* package, std::size_t size)
{
    // Scripts need both the registry, which creates their data objects, and the script class set
    // as each library's default.
    if (!IsRegistryStarted() || !ScriptClass()) return kYomErrNotStarted;
    std::vector<PackageModule> modules;
    if (!SplitPackage(package, size, &modules)) return kYomErrBadImage;
    std::vector<ImageRegions> regions;
    std::vector<ModuleLayout> layouts(modules.size());
    // Every module is validated before any is registered, so a bad module leaves nothing
    // registered.
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (LibraryTable::IsLinked(modules[i].image, modules[i].size)) return kYomErrAlreadyLinked;
        // One region set per module, sized to that module, shared by module validation and the
        // script checks.
        regions.emplace_back(modules[i].size);
        if (!LibraryTable::ValidateModule(modules[i].image, modules[i].size, &regions[i], &layouts[i]))
            return kYomErrBadImage;
    }
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const YomResult result = LibraryTable::RegisterValidatedModule(modules[i].image, layouts[i]);
        if (result != kYomOk) {
            // Modules from i on were never registered, so only the first i are undone.
            UnregisterAll(modules, i);
            return result;
        }
    }
    // Every module is registered, so scripts may name classes of any of them.
    std::vector<std::pair<ScriptRecord, TypeLibrary>> scripts;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const TypeLibrary library = TypeLibrary::OfModule(modules[i].image);
        if (!layouts[i].scripts) continue;
        std::uint8_t* section = modules[i].image + layouts[i].scripts;
        const std::uint32_t count = LoadLE32(section);
        std::vector<bool> taken(count, false);
        for (std::uint32_t k = 0; k < count; ++k) {
            const std::uint64_t offset = layouts[i].scripts + LoadLE32(section + 4 + 4 * std::uint64_t{k});
            ScriptCheck check(modules[i].image, offset, library, &regions[i]);
            YomResult result = check.Run();
            // Indices must be in range and distinct, so each script table slot receives exactly
            // one script.
            if (result == kYomOk && (check.Index() >= count || taken[check.Index()])) result = kYomErrBadImage;
            if (result != kYomOk) {
                UnregisterAll(modules, modules.size());
                return result;
            }
            taken[check.Index()] = true;
            scripts.push_back({ScriptRecord(modules[i].image + offset), library});
        }
        // Regions claimed by two records must not overlap, or linking one would overwrite the
        // other.
        if (!regions[i].Disjoint()) {
            UnregisterAll(modules, modules.size());
            return kYomErrBadImage;
        }
    }
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const TypeLibrary library = TypeLibrary::OfModule(modules[i].image);
        // The table begins after the section's count word, on the same words that held the script
        // offsets, which LinkScript overwrites with script pointers.
        if (layouts[i].scripts) library.SetScriptTable(modules[i].image + layouts[i].scripts + 4);
        // Set for every module, including those without scripts.
        library.SetDefaultBehaviourClass(ScriptClass());
    }
    // Linking happens only after every script of every module passed its checks, so a refused
    // package is never partly rewritten.
    for (const auto& [script, library] : scripts) LinkScript(script, library);
    return kYomOk;
}

void UnloadScriptPackage(std::uint8_t* package, std::size_t size)
{
    std::vector<PackageModule> modules;
    if (!SplitPackage(package, size, &modules)) return;
    for (const PackageModule& module : modules) {
        const TypeLibrary library = TypeLibrary::OfModule(module.image);
        // Modules too small to hold a type library are skipped.
        if (module.size < TypeLibrary::kModuleOffset + TypeLibrary::kSize) continue;
        const TypeLibrary held = LibraryTable::GetLibrary(LoadLE32(module.image + 12));
        // Only a module whose library is the one registered under the id at offset 12 is released
        // and unregistered.
        if (!held || held != library) continue;
        ReleaseScriptData(library);
        LibraryTable::UnregisterModule(module.image);
    }
}

} // namespace YOM
