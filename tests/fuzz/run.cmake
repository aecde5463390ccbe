# libFuzzer's short run of the utilities' fuzz target, the same each time: a
# fixed seed and a fixed number of runs (a time limit would make one run
# differ from the next), from the corpus, whose folder it leaves as it is;
# the inputs it finds new, and one that fails, go into a fresh NEW.
# cmake -DFUZZER=... -DNEW=... -DCORPUS=... -P run.cmake
set(runs 3500000)
file(REMOVE_RECURSE ${NEW})
file(MAKE_DIRECTORY ${NEW})
execute_process(COMMAND ${FUZZER} -seed=1 -runs=${runs} -print_final_stats=1
                        -artifact_prefix=${NEW}/ ${NEW} ${CORPUS} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The fuzz target failed (${status}); the input that failed: ${NEW}/crash-*")
endif()
