-- Demo: the remaining customer sales lists in the report catalogue.

insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
select c, 'Vanzari: ' || c, 'Clienti', 'Vanzari', 'Vanzari', false
  from unnest(array['CLVanzCsGrpC25R15', 'CLVanzAdaosC28R12', 'CLVanzFilatelice', 'CLVanzFilateliceDet',
                    'CLVanzProdSubventii', 'CLVanzFurnProdC30R2', 'CLVanzFurnCodC30R3', 'CLVanzTopCsProC30R10',
                    'CLVanzTopCsProCl']) c
on conflict do nothing;
