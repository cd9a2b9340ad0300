// Read-only numpy views of C++ memory that an owning Python object keeps alive.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>

namespace alpharange::python {

// A one-dimensional float64 array over data[0] to data[count - 1], not a copy: owner (the
// Python object that holds the memory) stays alive as long as the array does. The array is
// read-only, so that a notebook cannot change a table behind the library's back.
inline pybind11::array ReadOnlyView(const double* data, std::size_t count, pybind11::handle owner) {
    pybind11::array view(pybind11::dtype::of<double>(), {static_cast<pybind11::ssize_t>(count)},
                         {sizeof(double)}, data, owner);
    pybind11::detail::array_proxy(view.ptr())->flags &=
        ~pybind11::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return view;
}

}  // namespace alpharange::python
