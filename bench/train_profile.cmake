# The training run of the profile-guided build: cmake -DTRAINING=<instrumented program>
# -DDATA=<counts folder> -DREPORT=<its output> -DSTAMP=<file touched when done> -P this file.
# Counts from an earlier training would add to the new ones, or no longer fit the code.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
execute_process(COMMAND ${TRAINING} OUTPUT_FILE ${REPORT} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "the training run failed: ${failed}")
endif()
# The engine's objects look for their counts under their path below the build folder.
if(NOT EXISTS "${DATA}/CMakeFiles#tarsier_core.dir#src#eval#evaluate.cpp.gcda")
    message(FATAL_ERROR "the training wrote no counts where the engine looks for them")
endif()
file(TOUCH ${STAMP})
