/*
 * Implements the walk pane over the host: the selection is read through a fresh HostPort on each
 * call, and ReturnTo gives _Setcpu only a disassembler address.
 */
#include "shell/cpu_pane.h"

#include "host/cpu_selection.h"
#include "shell/host.h"
#include "shell/host_port.h"
#include "shell/keys.h"

uint32_t CpuPane::SelectedAddress() {
  HostPort port;
  return host::CpuSelectionStart(port);
}

Text CpuPane::SelectedInstruction() {
  HostPort port;
  return host::DisassembleAtCpuSelection(port);
}

bool CpuPane::StepDown() {
  // Always true, so a walk over this pane ends only by its stop test or its step limit.
  PressKey(kKeyDown);
  return true;  // the host gives no sign of the pane's end
}

void CpuPane::ReturnTo(uint32_t address) { host::Setcpu(0, address, 0, 0, 0); }
