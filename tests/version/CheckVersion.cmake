# The version is typed once, in VERSION; package.json (and the lock npm writes from it) keeps a
# field of its own, which must say the same.
file(STRINGS ${ROOT}/VERSION version LIMIT_COUNT 1)
foreach(file package.json package-lock.json)
    file(READ ${ROOT}/${file} json)
    string(JSON field GET "${json}" version)
    if(NOT field STREQUAL version)
        message(FATAL_ERROR "${file} says version ${field}; VERSION says ${version}")
    endif()
endforeach()
string(JSON field GET "${json}" packages "" version)
if(NOT field STREQUAL version)
    message(FATAL_ERROR "package-lock.json's root package says version ${field}; VERSION says ${version}")
endif()
