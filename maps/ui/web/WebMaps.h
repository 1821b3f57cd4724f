#pragma once
// Hands the web engine map windows to the rest of the program: after this,
// MapOpener::CreateWindow makes a TfGPSDevExpressMap for OpenStreetMap and a
// TfGPSMap for Google Maps.
void InstallWebMapWindows();
