# What a test needs beyond a process of its own and the files it makes, as CTest labels, so a run picks or
# leaves out tests by what the place it runs in has (`ctest -L needs-x11`, `ctest -LE forks`). The desktop
# builds run every test; scripts/test leaves out under node what a WebAssembly program cannot do there.
# (Read by ctest after the tests are discovered; a name a build did not make is passed over.)

# A child process made with fork(): WebAssembly has none (the browser test kills a browser right after a
# purchase instead; the window's links go through xdg-open, which the page's tab has no need of).
set(forks
    StoreTest.AChildKilledRightAfterASetLosesNothing
    StoreTest.ValuesSetTogetherAreNeverHalfSavedByAKill
    WindowLinks.StoreDeepLinksOpenTheStoresWebPageAndLinksWithoutOneOpenNothing
    StoreTest.APurchaseWhoseSecondWriteFailsOrIsKilledLeavesNeitherValue)

# Reads back what the program itself wrote to its stderr (gtest's capture), which gtest cannot see of a
# WebAssembly program.
set(reads-own-stderr
    StoreTest.GarbageFileIsMovedAsideAndReadsGiveDefaults
    StoreTest.UnwritablePlaceFallsBackToMemory
    StoreTest.AFailedWriteLeavesEveryValueAsSavedTellsTheCallerAndIsLoggedEachTimeWithinALimit
    StoreTest.ADamagedFileIsFoundAtOpenAndRebuiltFromTheRowsThatCanStillBeRead
    StoreTest.AStoreWhoseTableTheGameDidNotMakeIsKeptAsideAndRebuiltFromItsWholeNumbers
    FrameLoopTest.AStartSceneNobodyRegisteredIsAUsageError
    PictureCache.PastTheBudgetThePictureDrawnLongestAgoGoesAndOneThatCannotFitIsRefusedByName
    PictureCache.APictureLargerThanAScreenNeedsIsKeptHalvedWhereItWasAndNamed
    SoundWithoutACard.TheOnlyLineIsThePlayersOwn)

# A lock one open file holds against another (flock): emscripten's always succeeds, so a second copy of the
# store is never seen (in a browser each tab has a copy of its own of the save's file; see docs/web.md).
set(needs-exclusive-lock
    StoreTest.WhileOneOpenHoldsTheStoreASecondReadsItsValuesAndWritesNothing
    StoreTest.EveryNameThatReachesOneFileSharesItsLockAndTheFilesBesideIt)

# A second name of a file (a hard link), which emscripten's file system does not make.
set(needs-hard-links
    StoreTest.ASaveWithMoreThanOneNameIsPlayedInMemoryFromItsValues)

# SDL's dummy audio driver, which needs a thread that the WebAssembly build has not (the browser test plays
# sound).
set(needs-audio-thread
    SoundTest.SoundsDecodeAsMp3WithTheirLengthAndLevels
    SoundOpenedLater.TheMusicAskedForBeforeTheDeviceOpensStartsWhenItDoes
    SoundOpenedLater.WhatWasStoppedBeforeTheDeviceOpensNeverPlays)

# ALSA, the desktop's sound without a sound server, which WebAssembly has not.
set(needs-alsa
    SoundWithoutACard.TheOnlyLineIsThePlayersOwn)

# A real window on an X server of the test's own (Xvfb, from scripts/setup --with-test-tools).
set(needs-x11
    FullScreen.WithoutAWindowManagerThePictureFillsTheWindowAndTapsLandOnIt
    WindowShowsChanges.WhatTheXServerShowsIsTheFrameDrawnWhole)

set(labelled_tests)
foreach(label forks reads-own-stderr needs-exclusive-lock needs-hard-links needs-audio-thread needs-alsa
              needs-x11)
  foreach(test ${${label}})
    list(APPEND labelled_tests ${test})
    list(APPEND labels_of_${test} ${label})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES labelled_tests)
foreach(test ${labelled_tests})
  set_tests_properties(${test} PROPERTIES LABELS "${labels_of_${test}}")
endforeach()
