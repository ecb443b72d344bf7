# strell_add_resources(<target> <qrc files...>)
# Compiles the resource files into a static library of their own, <target>_resources, that <target>
# links in every build. A resource file's data is then linked only where code names it with
# Q_INIT_RESOURCE, in the shared libraries of the test builds as in the static program that
# scripts/run.sh builds, so a test of the one finds what the other would lack.
function(strell_add_resources target)
    add_library(${target}_resources STATIC ${ARGN})
    set_target_properties(${target}_resources PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(${target}_resources PRIVATE Qt5::Core)
    target_link_libraries(${target} PRIVATE ${target}_resources)
endfunction()
