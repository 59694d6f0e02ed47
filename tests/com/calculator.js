// QEL.QELCalculator as a JScript sees it: objects by both ProgIDs, properties, output
// arguments passed by value (their values are dropped, the result stays), the last error
// and its text after a failed call, and separate settings per object. Prints one line per
// check, then "N passed, N failed"; the exit code is the failures.
var passed = 0, failed = 0;

function check(ok, what) {
  if (ok) {
    passed++;
    WScript.Echo("ok: " + what);
  } else {
    failed++;
    WScript.Echo("FAILED: " + what);
  }
}

function near(value, expected) {
  return Math.abs(value - expected) <= 1e-8 * Math.abs(expected);
}

function raises(call) {
  try {
    call();
  } catch (e) {
    return true;
  }
  return false;
}

var a = new ActiveXObject("QEL.QELCalculator");
var b = new ActiveXObject("QEL.QELCalculator.6");

// IAPWS-IF97 check values at 3 MPa and 300 K (region 1).
check(near(a.qelCPPT(3e6, 300), 4173.01218), "qelCPPT(3 MPa, 300 K)");
check(near(b.qelVPT(3e6, 300), 0.00100215168), "qelVPT");
check(near(a.qelSPT(3e6, 300), 392.294792), "qelSPT");
check(a.qelWATERSTATEAREA(3e6, 300) === 1, "qelWATERSTATEAREA gives region 1");
check(a.qelVUSHCVWDERPTPT(3e6, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) === 1,
      "qelVUSHCVWDERPTPT with outputs passed by value");

// A failed call: -1, and the reason on the same object only.
check(a.qelCPPT(-1, 300) === -1, "qelCPPT(-1 Pa, 300 K) fails with -1");
check(a.qelGETLASTERROR() === 2, "the last error is 2");
check(a.qelGETLASTERRORDESCRIPTION() === "2. Parameters are out of range.", "its text");
check(b.qelGETLASTERROR() === 0, "the other object has no error");
check(b.qelGETLASTERRORDESCRIPTIONW() === "0. No error occured.", "and the wide text of code 0");

// Settings belong to the object that set them.
a.qelSETMAXITERATION(7);
check(a.qelGETMAXITERATION() === 7, "the iteration limit of the object that set it");
check(b.qelGETMAXITERATION() === 100, "the iteration limit of the other object");
a.qelSETTOLERANCEMODE(0);
check(a.qelGETTOLERANCEMODE() === 0 && b.qelGETTOLERANCEMODE() === 1, "tolerance modes apart");

// Wrong arguments are errors of the call.
check(raises(function () { a.qelCPPT("abc", 300); }), "a text where a number belongs raises an error");
check(raises(function () { a.qelCPPT(3e6); }), "a missing argument raises an error");
check(raises(function () { a.qelNOSUCHFUNCTION(1); }), "an unknown method raises an error");

WScript.Echo(passed + " passed, " + failed + " failed");
WScript.Quit(failed);
