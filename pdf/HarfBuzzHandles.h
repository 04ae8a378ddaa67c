#pragma once
// HarfBuzz objects owned RAII-style: each released by its own destroy function.
#include <hb-subset.h>

#include <memory>

namespace bp::pdf {

template <typename T, void (*destroy)(T*)>
struct HbDestroy {
    void operator()(T* object) const { destroy(object); }
};
using HbBlob = std::unique_ptr<hb_blob_t, HbDestroy<hb_blob_t, hb_blob_destroy>>;
using HbFace = std::unique_ptr<hb_face_t, HbDestroy<hb_face_t, hb_face_destroy>>;
using HbSubsetInput =
    std::unique_ptr<hb_subset_input_t, HbDestroy<hb_subset_input_t, hb_subset_input_destroy>>;

}  // namespace bp::pdf
