// Pictures and their delimiters: create, destroy, strings, begin and end,
// segments.
#include "pvgdi/element_recorder.h"
#include "pvgdi/test_hooks.h"

using namespace pvgdi;

extern "C" {

// Returns 0 on every failure; exceptions are caught because they must not cross the C interface.
PVPICTURE PV_CreatePicture(int16_t a, int16_t b) {
    try {
        Guard guard(libraryMutex());
        if (hookedFailure(PV_EL_CREATE_PICTURE) || W16_AllocationShouldFail()) return 0;
        auto record = std::unique_ptr<PictureRecord>(new (std::nothrow) PictureRecord);
        if (!record) return 0;
        // Taken before the move, since the registry owns the record afterwards and the code below
        // still needs it.
        PictureRecord* p = record.get();
        uint16_t h = addPicture(std::move(record));
        if (!h) return 0;
        // Opened before the first call is recorded, so that the file is ready for the creation's
        // own line.
        openLogFile(*p);
        Call c(*p, PV_EL_CREATE_PICTURE);
        c.integer(a);
        c.integer(b);
        // The return value carries the handle, so an error in this call is left pending instead.
        finishCall(c, ErrorRoute::Pending);
        return h;
    } catch (...) {
        return 0;
    }
}

// The lock is held over both steps, so no other thread that takes it can use the picture between
// its last element and its retirement.
int16_t PV_DestroyPicture(PVPICTURE pic) {
    try {
        Guard guard(libraryMutex());
        uint16_t err = recordElement(pic, PV_EL_DESTROY_PICTURE, [](Call& c) {
            const State& s = c.picture().state;
            // A picture destroyed before its end gets a mark for each structure reported as still
            // open.
            if (!s.ended) {
                for (std::string& m : openStructureMarks(s)) c.mark(std::move(m));
            }
        });
        // Only an unknown handle stops the destruction; after any other error the picture is still
        // retired and the call returns 0.
        if (err == PV_ERR_BAD_PICTURE) return static_cast<int16_t>(err);
        retirePicture(pic);
        return 0;
    } catch (...) {
        return PV_ERR_NO_MEMORY;
    }
}

void PV_PictureStrings(PVPICTURE pic, const char* s1, const char* s2, const char* s3) {
    recordElement(pic, PV_EL_PICTURE_STRINGS, [&](Call& c) {
        c.string(s1, false);
        c.string(s2, false);
        c.string(s3, false);
    });
}

void PV_BeginPicture(PVPICTURE pic, const char* name) {
    recordElement(pic, PV_EL_BEGIN_PICTURE, [&](Call& c) { c.string(name, false); });
}

void PV_BeginPictureBody(PVPICTURE pic) {
    recordElement(pic, PV_EL_BEGIN_PICTURE_BODY, [](Call&) {});
}

void PV_EndPicture(PVPICTURE pic) {
    recordElement(pic, PV_EL_END_PICTURE, [](Call&) {});
}

void PV_BeginSegment(PVPICTURE pic, int16_t id, const PVPoint corners[2]) {
    recordElement(pic, PV_EL_BEGIN_SEGMENT, [&](Call& c) {
        c.integer(id);
        c.points(corners, 2);
    });
}

void PV_EndSegment(PVPICTURE pic) {
    recordElement(pic, PV_EL_END_SEGMENT, [](Call&) {});
}

}  // extern "C"
